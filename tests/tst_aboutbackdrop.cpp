// The About window's backdrop picture: without it the window works on the default background;
// a failed load is tried again by the next window; once loaded it is kept for the run. A suite
// of its own, since the picture, once loaded, stays for the rest of the process.
#include "dialogs/aboutwindow.h"
#include "menu/menudispatcher.h"
#include "platform/process/appidentity.h"
#include "platform/window/timer.h"
#include "testsupport.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kPictureName = QStringLiteral("AboutWindowMetalPicture.png");

AboutWindow *openOne()
{
    if (!MenuDispatcher::instance().dispatch(QStringLiteral("AppleAbout")))
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *about = qobject_cast<AboutWindow *>(w); about && about->isVisible())
            return about;
    return nullptr;
}

void closeAll()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<AboutWindow *>(w))
            w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What a person would see at a point of the window.
QColor seenAt(AboutWindow *w, QPoint point)
{
    return w->grab().toImage().pixelColor(point);
}

} // namespace

class TestAboutBackdrop : public QObject {
    Q_OBJECT
private:
    QTemporaryDir data_;

    void writeFile(const QByteArray &bytes)
    {
        QFile file(data_.filePath(kPictureName));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(bytes) == bytes.size());
    }

private Q_SLOTS:
    // The program's data folder for this run.
    void initTestCase()
    {
        QVERIFY(data_.isValid());
        Platform::setDataFolderOverride(data_.path());
    }

    void cleanup() { closeAll(); }

    // In this order: each step relies on what the run has loaded so far.
    void missingThenUnreadableThenLoadedThenKept()
    {
        const QPoint between(150, 35); // between the lines: the backdrop shows
        const QColor metal(0x33, 0x66, 0x99);

        // No file: the default background, and the fade runs as usual.
        QVERIFY(AboutWindow::AboutWindowMetalPicture().isNull());
        QPointer<AboutWindow> w = openOne();
        QVERIFY(w);
        QCOMPARE(seenAt(w, between), w->palette().color(QPalette::Window));
        for (Platform::Timer *t : {w->FadeInTimer(), w->AboutTimer(), w->FadeOutTimer()})
            t->setPeriod(1);
        QTRY_VERIFY_WITH_TIMEOUT(!w, TestSupport::patienceMs);
        QCOMPARE(w.data(), nullptr);

        // A file that is no picture: still none, nothing shown to the person, no crash.
        writeFile("not a picture at all");
        w = openOne();
        QVERIFY(w);
        QCOMPARE(seenAt(w, between), w->palette().color(QPalette::Window));
        closeAll();

        // The picture arrives: the next window loads it and draws it.
        QImage picture(300, 100, QImage::Format_RGB32);
        picture.fill(metal);
        QVERIFY(picture.save(data_.filePath(kPictureName), "PNG"));
        w = openOne();
        QVERIFY(w);
        QCOMPARE(AboutWindow::AboutWindowMetalPicture().pixelColor(0, 0), metal);
        QCOMPARE(seenAt(w, between), metal);
        QCOMPARE(seenAt(w, QPoint(2, 2)), metal);
        closeAll();

        // Loaded once, kept: the file going away changes nothing for later windows.
        QVERIFY(QFile::remove(data_.filePath(kPictureName)));
        w = openOne();
        QVERIFY(w);
        QCOMPARE(seenAt(w, between), metal);
    }
};

REELVIEW_TEST_MAIN(TestAboutBackdrop)
#include "tst_aboutbackdrop.moc"
