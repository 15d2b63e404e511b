// A quit by signal that comes while Reelview starts: the preferences are loaded before the quit
// is carried out, so the save at the end writes the user's values back, never the defaults; and
// the signal handler leaves errno as it found it.
#include "app/app.h"
#include "app/documentqueue.h"
#include "app/startup.h"
#include "platform/process/appidentity.h"
#include "platform/process/quitsignals.h"
#include "player/mainwindow.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>

class TestEarlyQuit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handlerKeepsErrno();
    // Last: it runs the application's own event loop to its end.
    void quitBeforeTheOpenEvent();

private:
    int quits_ = 0;
};

// The handler writes to a pipe that nobody drains here; once that is full its write fails, and
// the code the signal interrupted must still see its own errno.
void TestEarlyQuit::handlerKeepsErrno()
{
    Platform::installQuitSignals([this] { ++quits_; });
    for (int i = 0; i < 100000; ++i) {
        errno = EDOM;
        QCOMPARE(::raise(SIGTERM), 0);
        QCOMPARE(errno, EDOM);
    }
    // However many came, they are one quit request on the UI thread.
    QTRY_COMPARE_WITH_TIMEOUT(quits_, 1, TestSupport::patienceMs);
}

// The reported case, in one process: the quit request is the first thing the event loop meets,
// before the Open event has loaded the preferences. Before the mend the movie window was made and
// closed first, the Open event then showed it again, and a quit that ended the loop first saved
// the defaults over the user's file.
void TestEarlyQuit::quitBeforeTheOpenEvent()
{
    QFile file(QDir(Platform::preferencesFolder()).filePath(Platform::applicationName()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("PREFERENCESWINDOWLEFT = 300\nPREFERENCESWINDOWTOP = 200\nDISPLAY = 2\nAUTOMATICPLAY = False\n");
    file.close();
    TestSupport::RecordingServices services;
    App &app = *App::registered();
    DocumentQueue documents(documentOpener(app));
    documents.add({QStringLiteral("/missing/first.mp4")});

    // As main's handler of the quit signals does it, queued ahead of the launch events.
    QTimer::singleShot(0, &app, [&app, &documents] {
        documents.stop();
        quitOnSignal(app);
    });
    queueLaunchEvents(app, documents);
    const int status = QCoreApplication::exec();

    QCOMPARE(status, 0);
    const MainWindow *window = MainWindow::existingInstance();
    QVERIFY(window);
    QVERIFY(!window->isVisible());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY2(saved.contains("\nPREFERENCESWINDOWLEFT = 300\nPREFERENCESWINDOWTOP = 200\nDISPLAY = 2\nAUTOMATICPLAY = False\n"),
             saved.constData());
    // The file that was waiting was dropped, not opened: no message about it.
    QCOMPARE(services.messages, QStringList());
}

REELVIEW_TEST_MAIN(TestEarlyQuit)
#include "tst_earlyquit.moc"
