// The About window: its fade levels and phases, clicks in each phase, one window at a time,
// a new one after it closed, its place on the main screen, its three lines and the link.
// The timers are held on long periods and driven tick by tick with fire(), as the event loop
// would deliver them, so nothing here waits ten seconds.
#include "app/app.h"
#include "dialogs/aboutwindow.h"
#include "menu/menudispatcher.h"
#include "platform/process/appidentity.h"
#include "platform/window/timer.h"
#include "player/mainwindow.h"
#include "testsupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

// The levels the window must apply, one per tick: the fade-in from invisible to nearly opaque,
// the fade-out from opaque to nearly invisible.
const QString kFadeInLevels =
    QStringLiteral("255 245 235 225 215 205 195 185 175 165 155 145 135 125 115 105 95 85 75 65 55 45 35 25 15 5");
const QString kFadeOutLevels =
    QStringLiteral("0 10 20 30 40 50 60 70 80 90 100 110 120 130 140 150 160 170 180 190 200 210 220 230 240 250");

constexpr int kHeld = 3600 * 1000;

QList<AboutWindow *> aboutWindows()
{
    QList<AboutWindow *> found;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *w : widgets)
        if (auto *about = qobject_cast<AboutWindow *>(w))
            found << about;
    return found;
}

// Runs the deletions a closed window asked for, as the event loop would once a tick returned.
void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Help > About..., as the menu delivers it; the window it shows.
AboutWindow *chooseAbout()
{
    if (!MenuDispatcher::instance().dispatch(QStringLiteral("AppleAbout")))
        return nullptr;
    for (AboutWindow *w : aboutWindows())
        if (w->isVisible())
            return w;
    return nullptr;
}

// Keeps the real timers from ticking while a test drives them.
void hold(AboutWindow *w)
{
    for (Platform::Timer *t : {w->FadeInTimer(), w->AboutTimer(), w->FadeOutTimer()})
        t->setPeriod(kHeld);
}

// Fires the one timer that runs, as its next tick; "in", "display" or "out", with the level the
// window shows afterwards. Empty when no timer runs.
QString tick(AboutWindow *w)
{
    QString name;
    if (w->FadeInTimer()->mode() != Platform::Timer::ModeOff) {
        w->FadeInTimer()->fire();
        name = QStringLiteral("in");
    } else if (w->AboutTimer()->mode() != Platform::Timer::ModeOff) {
        w->AboutTimer()->fire();
        name = QStringLiteral("display");
    } else if (w->FadeOutTimer()->mode() != Platform::Timer::ModeOff) {
        w->FadeOutTimer()->fire();
        name = QStringLiteral("out");
    } else {
        return {};
    }
    return name + u' ' + QString::number(w->transparency());
}

void ticks(AboutWindow *w, int count)
{
    for (int i = 0; i < count; ++i)
        tick(w);
}

// The three timers' modes: which phase the window is in.
QString phase(AboutWindow *w)
{
    return QStringLiteral("%1%2%3")
        .arg(w->FadeInTimer()->mode())
        .arg(w->AboutTimer()->mode())
        .arg(w->FadeOutTimer()->mode());
}

// The whole run's trace, as tick() reports it, from the fade-in's first tick.
QStringList expectedRun()
{
    QStringList run;
    for (const QString &level : kFadeInLevels.split(u' '))
        run << QStringLiteral("in ") + level;
    run << QStringLiteral("in 5");      // the 27th tick ends the fade-in
    run << QStringLiteral("display 5"); // ten seconds later
    for (const QString &level : kFadeOutLevels.split(u' '))
        run << QStringLiteral("out ") + level;
    run << QStringLiteral("out 250"); // the 27th tick closes the window
    return run;
}

// WCAG contrast of two luminances.
double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double luminance(QColor c)
{
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QtMessageHandler testlibHandler = nullptr;

// The offscreen platform can neither fade nor raise a window and says so at every step; the
// tests read the window's own level instead. Every other message goes on to Qt Test.
void withoutPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("This plugin does not support setting window opacity")
        || message == QLatin1String("This plugin does not support raise()"))
        return;
    testlibHandler(type, context, message);
}

} // namespace

class TestAboutWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        testlibHandler = qInstallMessageHandler(withoutPlatformNotes);
        // The movie window exists as it does whenever a person reaches the Help menu.
        MainWindow *movie = MainWindow::instance();
        movie->show();
        QVERIFY(QTest::qWaitForWindowExposed(movie));
    }

    // No test leaves a window behind for the next one.
    void cleanup()
    {
        for (AboutWindow *w : aboutWindows())
            w->close();
        flushDeletions();
        QVERIFY(aboutWindows().isEmpty());
    }

    void createdByTheAboutCommand()
    {
        QVERIFY(aboutWindows().isEmpty());
        QVERIFY(MenuDispatcher::instance().dispatch(QStringLiteral("AppleAbout")));
        QCOMPARE(aboutWindows().size(), 1);
        AboutWindow *w = aboutWindows().constFirst();
        QVERIFY(w->isVisible());
        // Shown invisible: the fade-in brings it up.
        QCOMPARE(w->transparency(), 255);
        QCOMPARE(w->windowOpacity(), 0.0);
        QCOMPARE(phase(w), QStringLiteral("200"));
        QCOMPARE(w->FadeInTimer()->period(), 50);
        QCOMPARE(w->AboutTimer()->period(), 10000);
        QCOMPARE(w->FadeOutTimer()->period(), 50);
    }

    void borderlessFixedAndOverTheMovieWindow()
    {
        AboutWindow *w = chooseAbout();
        QVERIFY(w);
        QVERIFY(w->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(w->windowType(), Qt::Tool);
        QCOMPARE(w->size(), QSize(300, 100));
        QCOMPARE(w->minimumSize(), QSize(300, 100));
        QCOMPARE(w->maximumSize(), QSize(300, 100));
        QCOMPARE(w->frameGeometry(), w->geometry());
        QVERIFY(w->windowTitle().isEmpty());
        QVERIFY(!w->testAttribute(Qt::WA_QuitOnClose));
        // Window managers keep a transient window above its parent, also a full-screen one.
        QVERIFY(w->windowHandle());
        QCOMPARE(w->windowHandle()->transientParent(), MainWindow::existingInstance()->windowHandle());
    }

    void centredOnTheMainScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("1024x768") << QSize(1024, 768) << QPoint(362, 334);
        QTest::newRow("1023x768, halves truncated") << QSize(1023, 768) << QPoint(361, 334);
        QTest::newRow("800x600") << QSize(800, 600) << QPoint(250, 250);
        QTest::newRow("1280x1024") << QSize(1280, 1024) << QPoint(490, 462);
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QPoint(810, 490);
    }

    // The main screen's whole area counts, the menu bar's band included.
    void centredOnTheMainScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QPoint, topLeft);
        if (QGuiApplication::primaryScreen()->geometry().size() != screen)
            QSKIP("written for another screen size");
        AboutWindow *w = chooseAbout();
        QVERIFY(w);
        QCOMPARE(w->geometry(), QRect(topLeft, QSize(300, 100)));
    }

    // One run without a click, tick by tick: the levels, the phases and the close.
    void levelsOfOneRun()
    {
        QPointer<AboutWindow> w = chooseAbout();
        QVERIFY(w);
        hold(w);
        QStringList run;
        while (w && w->isVisible() && run.size() < 100) {
            run << tick(w);
            // Opacity is the level turned round; the widget keeps it in 256 steps.
            QVERIFY(std::abs(w->windowOpacity() - (255 - w->transparency()) / 255.0) <= 1.0 / 255);
        }
        QCOMPARE(run, expectedRun());
        QVERIFY(w);
        QVERIFY(!w->isVisible());
        QCOMPARE(phase(w), QStringLiteral("000"));
        // Deleted once control is back in the event loop, not inside its own tick.
        flushDeletions();
        QVERIFY(!w);
        QVERIFY(aboutWindows().isEmpty());
    }

    void clicks_data()
    {
        QTest::addColumn<int>("ticksBefore");
        QTest::addColumn<QString>("where");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QString>("phaseAfter");
        QTest::addColumn<QString>("nextTick");
        QTest::addColumn<int>("linksOpened");
        QTest::newRow("fading in: nothing changes") << 5 << "window" << Qt::LeftButton << "200" << "in 205" << 0;
        QTest::newRow("first tick pending: nothing changes") << 0 << "window" << Qt::LeftButton << "200" << "in 255" << 0;
        QTest::newRow("on display: fades out from 0") << 27 << "window" << Qt::LeftButton << "002" << "out 0" << 0;
        QTest::newRow("on display, on the name") << 27 << "name" << Qt::LeftButton << "002" << "out 0" << 0;
        QTest::newRow("on display, right button") << 27 << "window" << Qt::RightButton << "002" << "out 0" << 0;
        QTest::newRow("on display, on the link: opens it only") << 27 << "link" << Qt::LeftButton << "010" << "display 5" << 1;
        QTest::newRow("on display, right button on the link") << 27 << "link" << Qt::RightButton << "002" << "out 0" << 0;
        QTest::newRow("fading out: nothing changes") << 27 + 1 + 5 << "window" << Qt::LeftButton << "002" << "out 50" << 0;
        QTest::newRow("fading in, on the link") << 3 << "link" << Qt::LeftButton << "200" << "in 225" << 1;
    }

    void clicks()
    {
        QFETCH(int, ticksBefore);
        QFETCH(QString, where);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QString, phaseAfter);
        QFETCH(QString, nextTick);
        QFETCH(int, linksOpened);
        TestSupport::RecordingServices services;
        AboutWindow *w = chooseAbout();
        QVERIFY(w);
        hold(w);
        ticks(w, ticksBefore);
        const int level = w->transparency();

        QWidget *target = w;
        QPoint at(150, 35); // between the lines: the window itself
        if (where == QLatin1String("name"))
            target = w->NameLabel();
        else if (where == QLatin1String("link"))
            target = w->URLLabel();
        if (target != w)
            at = target->rect().center();
        QTest::mouseClick(target, button, {}, at);

        QCOMPARE(phase(w), phaseAfter);
        QCOMPARE(w->transparency(), level);
        QCOMPARE(services.urls.size(), linksOpened);
        QCOMPARE(tick(w), nextTick);
    }

    // The About command while the window exists shows the same window; its fade goes on.
    void aboutAgainWhileItExists_data()
    {
        QTest::addColumn<int>("ticksBefore");
        QTest::addColumn<QString>("nextTick");
        QTest::newRow("fading in") << 6 << "in 195";
        QTest::newRow("on display") << 27 << "display 5";
        QTest::newRow("fading out") << 27 + 1 + 26 << "out 250";
    }

    void aboutAgainWhileItExists()
    {
        QFETCH(int, ticksBefore);
        QFETCH(QString, nextTick);
        QPointer<AboutWindow> w = chooseAbout();
        QVERIFY(w);
        hold(w);
        ticks(w, ticksBefore);
        const QString before = phase(w);
        const int level = w->transparency();

        QCOMPARE(chooseAbout(), w.data());
        QCOMPARE(aboutWindows().size(), 1);
        QCOMPARE(phase(w), before);
        QCOMPARE(w->transparency(), level);
        QCOMPARE(tick(w), nextTick);
    }

    // After the close the next About command makes a new window that fades in from 255, also
    // when it comes before the closed one is deleted.
    void newWindowAfterTheClose_data()
    {
        QTest::addColumn<bool>("deletedFirst");
        QTest::newRow("after the deletion") << true;
        QTest::newRow("before the deletion") << false;
    }

    void newWindowAfterTheClose()
    {
        QFETCH(bool, deletedFirst);
        QPointer<AboutWindow> old = chooseAbout();
        QVERIFY(old);
        hold(old);
        while (old && old->isVisible() && !tick(old).isEmpty()) {}
        QVERIFY(old && !old->isVisible());
        if (deletedFirst) {
            flushDeletions();
            QVERIFY(!old);
        }

        AboutWindow *w = chooseAbout();
        QVERIFY(w);
        QVERIFY(w != old.data());
        QCOMPARE(w->transparency(), 255);
        QCOMPARE(phase(w), QStringLiteral("200"));
        hold(w);
        QCOMPARE(tick(w), QStringLiteral("in 255"));
        flushDeletions();
        QVERIFY(!old);
        QCOMPARE(aboutWindows(), QList<AboutWindow *>{w});
    }

    // On its own timers (shortened), the window goes through the same levels and deletes itself.
    void runsOnItsOwnTimers()
    {
        QPointer<AboutWindow> w = chooseAbout();
        QVERIFY(w);
        QList<int> levels;
        connect(w->windowHandle(), &QWindow::opacityChanged, this,
                [&levels](qreal opacity) { levels << qRound(255 - opacity * 255); });
        for (Platform::Timer *t : {w->FadeInTimer(), w->AboutTimer(), w->FadeOutTimer()})
            t->setPeriod(1);
        QTRY_VERIFY_WITH_TIMEOUT(!w, TestSupport::patienceMs);
        QStringList seen;
        for (int level : std::as_const(levels))
            seen << QString::number(level);
        // The window was shown at 255 already, so the first tick changes nothing on screen.
        QCOMPARE(seen.join(u' '), kFadeInLevels.mid(4) + u' ' + kFadeOutLevels);
        QVERIFY(aboutWindows().isEmpty());
    }

    void theThreeLines()
    {
        AboutWindow *w = chooseAbout();
        QVERIFY(w);
        struct Line {
            QLabel *label;
            QRect geometry;
            int pixelSize;
            bool bold;
            bool underline;
            QColor colour;
        };
        const Line lines[] = {
            {w->NameLabel(), QRect(10, 10, 280, 20), 12, true, false, QColor(0, 0, 0)},
            {w->DevelopedLabel(), QRect(10, 40, 280, 20), 12, false, false, QColor(0, 0, 0)},
            {w->URLLabel(), QRect(10, 70, 280, 20), 10, false, true, QColor(0, 0, 255)},
        };
        for (const Line &line : lines) {
            QVERIFY(line.label);
            QCOMPARE(line.label->parentWidget(), w);
            QCOMPARE(line.label->geometry(), line.geometry);
            QCOMPARE(line.label->font().pixelSize(), line.pixelSize);
            // Each line fits its row: nothing is clipped.
            QVERIFY(line.label->fontMetrics().horizontalAdvance(line.label->text()) <= line.geometry.width());
            QVERIFY(line.label->fontMetrics().height() <= line.geometry.height());
            QCOMPARE(line.label->font().bold(), line.bold);
            QCOMPARE(line.label->font().underline(), line.underline);
            QVERIFY(!line.label->font().italic());
            QCOMPARE(line.label->palette().color(QPalette::WindowText), line.colour);
            QCOMPARE(line.label->alignment(), Qt::AlignCenter);
            QVERIFY(!line.label->wordWrap());
            QCOMPARE(line.label->textInteractionFlags(), Qt::NoTextInteraction);
        }
        QCOMPARE(w->DevelopedLabel()->text(), QStringLiteral("Developed by \"Quillmere Software\""));
        QCOMPARE(w->URLLabel()->text(), Platform::webHost());
    }

    // The minor number 0 is written, not dropped.
    void nameLineForVersionOneZero()
    {
        if (Platform::majorVersion() != 1 || Platform::minorVersion() != 0)
            QSKIP("written for version 1.0");
        AboutWindow *w = chooseAbout();
        QVERIFY(w);
        QCOMPARE(w->NameLabel()->text(), Platform::applicationName() + QStringLiteral(" 1.0"));
        if (Platform::applicationName() == QLatin1String("Reelview"))
            QCOMPARE(w->NameLabel()->text(), QStringLiteral("Reelview 1.0"));
    }

    // The link hands the web-site host alone to the same service the Help commands use.
    void linkOpensTheWebSite()
    {
        TestSupport::RecordingServices services;
        AboutWindow *w = chooseAbout();
        QVERIFY(w);
        const QString host = Platform::webHost();
        QVERIFY(!host.isEmpty());
        QVERIFY(!host.contains(u'/'));
        QVERIFY(!host.contains(u':'));
        QTest::mouseClick(w->URLLabel(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(services.urls, QStringList{host});
        QVERIFY(MenuDispatcher::instance().dispatch(QStringLiteral("HelpWebsite")));
        QCOMPARE(services.urls, (QStringList{host, host}));
    }

    // With no browser to open it, the link says so, with the address; the window goes on fading.
    void linkThatNoBrowserOpensIsReported()
    {
        TestSupport::RecordingServices services;
        services.browserMissing = true;
        QPointer<AboutWindow> w = chooseAbout();
        QVERIFY(w);
        hold(w);
        QTest::mouseClick(w->URLLabel(), Qt::LeftButton, {}, QPoint(20, 10));
        QCOMPARE(services.messages,
                 QStringList{QStringLiteral("The web page \"http://%1\" could not be opened in a web browser.")
                                 .arg(Platform::webHost())});
        QVERIFY(w && w->isVisible());
        QCOMPARE(tick(w), QStringLiteral("in 255"));
    }

    // A message shown while the About window is the active one (its link, a hand-over that
    // failed) doesn't stand on it: the window fades out and is deleted, and the box must stay
    // until the person dismisses it.
    void messageOutlivesTheAboutWindow()
    {
        QPointer<AboutWindow> about = chooseAbout();
        QVERIFY(about);
        hold(about);
        about->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(about));

        QPointer<QMessageBox> shown;
        bool outlived = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            if (about) {
                // The fade-out's last tick, while the box is up.
                shown = box;
                about->close();
                flushDeletions();
                return;
            }
            outlived = shown == box;
            QTest::keyClick(box, Qt::Key_Return);
        });
        watch.start(0);
        App::registered()->displayMessage(QStringLiteral("Something to read."));
        watch.stop();
        QVERIFY(!about);
        QVERIFY(outlived);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void pointingHandOverTheLink()
    {
        AboutWindow *w = chooseAbout();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::mouseMove(w->windowHandle(), w->URLLabel()->geometry().center());
        QCOMPARE(w->URLLabel()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(w->windowHandle(), w->NameLabel()->geometry().center());
        QCOMPARE(w->URLLabel()->cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(w->windowHandle(), w->URLLabel()->geometry().center());
        QCOMPARE(w->URLLabel()->cursor().shape(), Qt::PointingHandCursor);
    }

    // The shipped backdrop: the window's size, and light enough under each line that black and
    // the link's blue stay readable (WCAG's 4.5:1 for normal text, against its darkest pixel).
    void shippedBackdropKeepsTheLinesReadable()
    {
        const QImage picture = AboutWindow::AboutWindowMetalPicture();
        QVERIFY2(!picture.isNull(), qPrintable(Platform::dataFolder()));
        QCOMPARE(picture.size(), QSize(300, 100));
        AboutWindow *w = chooseAbout();
        QVERIFY(w);
        for (QLabel *label : {w->NameLabel(), w->DevelopedLabel(), w->URLLabel()}) {
            const double text = luminance(label->palette().color(QPalette::WindowText));
            double worst = 21;
            const QRect area = label->geometry();
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    worst = std::min(worst, contrast(text, luminance(picture.pixelColor(x, y))));
            QVERIFY2(worst >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(label->objectName()).arg(worst)));
        }
    }
};

REELVIEW_TEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
