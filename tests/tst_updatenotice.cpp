// The update check in the running application: App's Open event starts it when the preference
// is on, the launch goes on without waiting, and the notice reaches App::displayMessage on the
// UI thread, but never once quitting has begun.
#include "app/app.h"
#include "loopbackserver.h"
#include "platform/process/appidentity.h"
#include "platform/movie/movieplayer.h"
#include "player/mainwindow.h"
#include "prefs/preferencesmodule.h"
#include "testsupport.h"
#include "update/checkforupdatemodule.h"
#include "update/checkforupdatethread.h"

#include <QFile>
#include <QTest>

using namespace std::chrono_literals;
using End = LoopbackServer::End;

namespace {

const QString notice = QStringLiteral("Update notification\r\rA new version of Reelview is available online.\r"
                                      "You can download it right now from our website.");

// Overwrites the preferences file that App's Open event reads; an empty array leaves an empty
// file, which the "no preference" row expects to mean the check is off. A failed QVERIFY here
// returns only from this helper, not from the calling test.
void writePreferences(const QByteArray &content)
{
    QFile file(PreferencesModule::preferenceFile(Platform::preferencesFolder(), Platform::applicationName()));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

// Each test writes preferences, points the update module at a local LoopbackServer, then fires
// App's Open event; cleanup restarts the app so that every test starts from a fresh launch.
class TestUpdateNotice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { TestSupport::restartApp(); }

    void launch_data()
    {
        QTest::addColumn<QByteArray>("preferences");
        QTest::addColumn<bool>("asks");
        QTest::newRow("check on") << QByteArray("CHECKFORUPDATE = True\n") << true;
        QTest::newRow("check off") << QByteArray("CHECKFORUPDATE = False\n") << false;
        QTest::newRow("no preference: off") << QByteArray() << false;
    }

    void launch()
    {
        QFETCH(QByteArray, preferences);
        QFETCH(bool, asks);
        TestSupport::RecordingServices services;
        writePreferences(preferences);
        LoopbackServer server;
        // The server answers at once but holds the connection until release(), so the test can
        // first check that no notice appears while the reply is pending.
        server.setScript({{0, "HTTP/1.0 200 OK\r\n\r\nReelview 2.0"}}, End::WaitForRelease);
        CheckForUpdateModule::setServerOverride(server.address(), 30s);

        App::registered()->Event_Open();
        // The launch did not wait for the server: the movie window is up while it holds its reply.
        QVERIFY(MainWindow::existingInstance() && MainWindow::existingInstance()->isVisible());
        if (asks) {
            // One connection means the check really started, since the launch itself has already
            // returned.
            QTRY_COMPARE_WITH_TIMEOUT(server.connections(), 1, TestSupport::patienceMs);
            QVERIFY(services.messages.isEmpty());
            server.release();
            QTRY_COMPARE_WITH_TIMEOUT(services.messages, QStringList{notice}, TestSupport::patienceMs);
            // The notice must bring the app to the front and beep before showing the box, in that
            // order.
            QCOMPARE(services.calls, (QStringList{"front", "beep", "box"}));
        } else {
            // Nothing signals that a request was not made, so the test waits a fixed 1.5 seconds
            // before checking that no connection arrived.
            QTest::qWait(1500);
            QCOMPARE(server.connections(), 0);
            QVERIFY(services.messages.isEmpty());
        }
    }

    void moviePlaysWhileTheRequestWaits()
    {
        TestSupport::RecordingServices services;
        writePreferences("CHECKFORUPDATE = True\nAUTOMATICPLAY = True\n");
        LoopbackServer server;
        // A server that never answers, with a 600-second timeout, keeps the request pending for
        // the whole test while a movie loads and plays.
        server.setScript({}, End::StaySilent);
        CheckForUpdateModule::setServerOverride(server.address(), 600s);

        App::registered()->Event_Open();
        QTRY_COMPARE_WITH_TIMEOUT(server.connections(), 1, TestSupport::patienceMs);
        QVERIFY(TestSupport::loadMovieAndWait(MainWindow::instance(), TestSupport::mediaPath(QStringLiteral("colorbars.mp4"))));
        Platform::MoviePlayer *player = MainWindow::instance()->MainMoviePlayer();
        QVERIFY(player->movie());
        QVERIFY(player->isPlaying());
        QCOMPARE(MainWindow::instance()->windowTitle(), QStringLiteral("colorbars.mp4"));
        QVERIFY(services.messages.isEmpty());
        // Still waiting on the silent server all along.
        QVERIFY(!server.clientGone);
    }

    // Closing the window sets Qt's quit flag for good in this process: keep these rows last.
    void noticeWhileQuitting_data()
    {
        QTest::addColumn<bool>("destroyWindow");
        QTest::newRow("movie window destroyed") << true;
        QTest::newRow("movie window closed") << false;
    }

    void noticeWhileQuitting()
    {
        QFETCH(bool, destroyWindow);
        TestSupport::RecordingServices services;
        writePreferences("CHECKFORUPDATE = True\n");
        LoopbackServer server;
        server.setScript({{0, "HTTP/1.0 200 OK\r\n\r\nReelview 2.0"}}, End::WaitForRelease);
        CheckForUpdateModule::setServerOverride(server.address(), 30s);

        App::registered()->Event_Open();
        QTRY_COMPARE_WITH_TIMEOUT(server.connections(), 1, TestSupport::patienceMs);
        // Deleting the window and only closing it are two ways that quitting begins.
        if (destroyWindow)
            delete MainWindow::existingInstance();
        else
            MainWindow::existingInstance()->close();
        server.release();
        // The client hanging up shows the reply was read and handled; the further 500 ms gives any
        // queued notice time to reach the UI thread before checking that none arrived.
        QTRY_VERIFY_WITH_TIMEOUT(server.clientGone, TestSupport::patienceMs);
        QTest::qWait(500);
        QCOMPARE(services.messages, QStringList());
    }
};

REELVIEW_TEST_MAIN(TestUpdateNotice)
#include "tst_updatenotice.moc"
