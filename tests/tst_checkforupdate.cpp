// The update check's worker against a real server on 127.0.0.1: what it asks, which replies
// make the notice due, the notice's text, and how the notice reaches (or doesn't reach) the UI
// thread.
#include "loopbackserver.h"
#include "testsupport.h"
#include "prefs/preferencesmodule.h"
#include "update/checkforupdatemodule.h"
#include "update/checkforupdatethread.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QThread>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace std::chrono_literals;
using Step = LoopbackServer::Step;
using End = LoopbackServer::End;

namespace {

// The English notice as shown, with the program's name in place of the placeholder; lines are
// split by \r alone, and the double \r makes the empty second line.
const QString englishNotice = QStringLiteral("Update notification\r\rA new version of Reelview is available online.\r"
                                             "You can download it right now from our website.");

// Keeps embedded NUL bytes: the length comes from the array minus its terminating NUL, where a
// plain char pointer would stop at the first NUL, so "a\0b" gives 3 bytes.
template <qsizetype N>
QByteArray bytes(const char (&literal)[N])
{
    return QByteArray(literal, N - 1);
}

// Defaults to running version 1.0 and to the program name that most rows search for.
CheckForUpdateThread::Settings settingsFor(const LoopbackServer &server, const QString &version = QStringLiteral("1.0"),
                                           const QString &name = QStringLiteral("Reelview"))
{
    // Servers here answer at once or stall by design (those rows set their own time-out).
    return {name, version, server.address(), 10s};
}

// Runs the worker's body to its end; the notices it handed over, in order.
QStringList runWorker(const CheckForUpdateThread::Settings &settings)
{
    // The handler is copied into the worker, and through the shared pointer every copy appends to
    // the one list this function returns.
    auto notices = std::make_shared<QStringList>();
    CheckForUpdateThread worker(settings);
    worker.setNoticeHandler([notices](const QString &notice) { *notices << notice; });
    runBesideEventLoop([&] { worker.Event_Run(); });
    return *notices;
}

// Calls fn when an event of one type reaches the object it filters, before the object gets it.
class EventSpy : public QObject {
public:
    // The function is taken out with std::exchange before it runs, so it fires for the first
    // matching event only; returning false lets that event go on to its object.
    EventSpy(QEvent::Type type, std::function<void()> fn) : type_(type), fn_(std::move(fn)) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type_ && fn_)
            std::exchange(fn_, nullptr)();
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void()> fn_;
};

// Answers one id with a translation, as an installed catalogue would.
class OneTextTranslator : public QTranslator {
public:
    // Translates by id: the text comes back only when the source text equals the id, and otherwise
    // a null string, so the lookup goes on as if this translator had nothing.
    OneTextTranslator(QByteArray id, QString text) : id_(std::move(id)), text_(std::move(text)) {}
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return id_ == sourceText ? text_ : QString();
    }
    // Reports itself non-empty, so it is handled like a catalogue with entries.
    bool isEmpty() const override { return false; }

private:
    QByteArray id_;
    QString text_;
};

} // namespace

// Tests the worker alone through runWorker, then the module end to end, against a loopback server
// that each test makes for itself.
class TestCheckForUpdate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Restarts the application after each test function, so each one starts from a fresh
    // application.
    void cleanup() { TestSupport::restartApp(); }

    // The raw text keeps its placeholder; its 124 characters are 19 + 2 + 55 + 1 + 47: the first
    // line, two \r, the line holding the placeholder, one \r, the last line.
    void message()
    {
        const QString message = CheckForUpdateThread::NewVersionAvailableMessage();
        QCOMPARE(message.size(), 124);
        QCOMPARE(message.split(u'\r'), (QStringList{"Update notification", "", "A new version of %APPLICATIONNAME% is available online.",
                                                    "You can download it right now from our website."}));
        QVERIFY(!message.contains(u'\n'));
    }

    // The product's own inactivity limit. The tests here set their own, far shorter ones, so that
    // none waits ten seconds for a server that never answers.
    void productTimeOut()
    {
        // Both the settings the product uses and a default-made Settings carry 10 s.
        QCOMPARE(CheckForUpdateThread::defaultSettings().timeout, std::chrono::milliseconds(10s));
        QCOMPARE(CheckForUpdateThread::Settings{}.timeout, std::chrono::milliseconds(10s));
    }

    // The path is the name in lower case with its blanks dropped, so "My  Player X" asks for
    // /myplayerx/version.txt, while the User-Agent line keeps the name exactly as given, double
    // blank included.
    void request_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("requestLine");
        QTest::addColumn<QByteArray>("userAgentLine");
        QTest::newRow("Reelview") << "Reelview" << QByteArray("GET /reelview/version.txt HTTP/1.0\r\n")
                                  << QByteArray("\r\nUser-Agent: Reelview\r\n");
        // Only blanks go, and only from the path; nothing is encoded.
        QTest::newRow("blanks and capitals") << "My  Player X" << QByteArray("GET /myplayerx/version.txt HTTP/1.0\r\n")
                                             << QByteArray("\r\nUser-Agent: My  Player X\r\n");
        QTest::newRow("other characters kept") << "Reel-View_2" << QByteArray("GET /reel-view_2/version.txt HTTP/1.0\r\n")
                                               << QByteArray("\r\nUser-Agent: Reel-View_2\r\n");
    }

    void request()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, requestLine);
        QFETCH(QByteArray, userAgentLine);
        LoopbackServer server;
        // A minimal complete reply ends the run quickly, since only the request is checked here.
        server.setReply("HTTP/1.0 200 OK\r\n\r\n");
        runWorker(settingsFor(server, QStringLiteral("1.0"), name));
        QCOMPARE(server.connections(), 1);
        // value(0) is empty when nothing arrived, and QVERIFY2 prints the request when a check
        // fails.
        const QByteArray request = server.requests.value(0);
        QVERIFY2(request.startsWith(requestLine), request.constData());
        QVERIFY2(request.contains(userAgentLine), request.constData());
    }

    // A notice is due when the body holds the program name in the same letter case and doesn't
    // hold the running version, both as plain substrings. "1.10" contains "1.1", so 1.1 running
    // finds itself announced. The status code, Content-Length and binary bytes around the texts
    // change nothing, but a reply with no status line is never due.
    void reply_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("due");
        // Header shared by the plain 200 rows.
        const QByteArray ok = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
        QTest::newRow("names only the running version") << "1.0" << ok + "Reelview 1.0" << false;
        QTest::newRow("announces another version") << "1.0" << ok + "Reelview 1.1" << true;
        // Substring tests, no version comparison.
        QTest::newRow("1.1 running, 1.10 announced") << "1.1" << ok + "Reelview 1.10" << false;
        QTest::newRow("2.1 running, only 2.0 announced") << "2.1" << ok + "Reelview 2.0" << true;
        QTest::newRow("running version among older ones") << "1.0" << ok + "Reelview 2.0\nolder: 1.2, 1.0, 0.9" << false;
        QTest::newRow("name absent") << "1.0" << ok + "Moviola 2.0" << false;
        QTest::newRow("name in other letter case") << "1.0" << ok + "REELVIEW 2.0" << false;
        QTest::newRow("empty body") << "1.0" << ok << false;
        // An empty reply: the server closes without sending a byte.
        QTest::newRow("closed at once") << "1.0" << QByteArray() << false;
        QTest::newRow("404 naming the program") << "1.0" << QByteArray("HTTP/1.0 404 Not Found\r\n\r\n<p>Reelview: not found</p>") << true;
        QTest::newRow("404 naming the version too") << "1.0" << QByteArray("HTTP/1.0 404 Not Found\r\n\r\nReelview 1.0: not found") << false;
        QTest::newRow("500 naming the program") << "1.0" << QByteArray("HTTP/1.0 500 Internal Server Error\r\n\r\nReelview broke") << true;
        QTest::newRow("500 without the name") << "1.0" << QByteArray("HTTP/1.0 500 Internal Server Error\r\n\r\nbroke") << false;
        // The redirect's own body is tested; its target (which would name 2.0) is never asked.
        QTest::newRow("redirect body naming the program") << "1.0" << QByteArray("HTTP/1.0 301 Moved\r\nLocation: /new/version.txt\r\n\r\nReelview moved") << true;
        QTest::newRow("redirect body without the name") << "1.0" << QByteArray("HTTP/1.0 302 Found\r\nLocation: /reelview/version.txt?again\r\n\r\nmoved") << false;
        // Content-Length 4 would cut the body to four bytes without the name, so a due notice here
        // shows the whole body is searched; the next row shows the same for a version past byte 9.
        QTest::newRow("length shorter than the body") << "1.0" << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 4\r\n\r\nReelview 2.0") << true;
        QTest::newRow("version beyond the length") << "1.0" << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 9\r\n\r\nReelview 1.0") << false;
        QTest::newRow("binary around the texts") << "1.0" << bytes("HTTP/1.0 200 OK\r\n\r\n\x00\xff\xfeReelview\x00\xc3(2.0\x80\x00") << true;
        QTest::newRow("binary with the version") << "1.0" << bytes("HTTP/1.0 200 OK\r\n\r\n\xffReelview\x00" "1.0\xc0") << false;
        QTest::newRow("no status line") << "1.0" << QByteArray("Reelview 2.0\r\n\r\nReelview 2.0") << false;
    }

    void reply()
    {
        QFETCH(QString, version);
        QFETCH(QByteArray, reply);
        QFETCH(bool, due);
        LoopbackServer server;
        server.setReply(reply);
        const QStringList notices = runWorker(settingsFor(server, version));
        // A due reply gives exactly one notice, in English, since no translator is installed.
        QCOMPARE(notices, due ? QStringList{englishNotice} : QStringList());
        // Asked once, never again, redirect or not.
        QCOMPARE(server.connections(), 1);
    }

    void failedConnection_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QStringList>("notices");
        // No steps: the connection is accepted and nothing is sent.
        QTest::newRow("accepted, then silence") << QList<Step>{} << QStringList();
        // What came before the stall is tested like a whole reply.
        QTest::newRow("stall after the name") << QList<Step>{{0, "HTTP/1.0 200 OK\r\n\r\nReelview 2"}} << QStringList{englishNotice};
        QTest::newRow("stall after the version") << QList<Step>{{0, "HTTP/1.0 200 OK\r\n\r\nReelview 1.0"}} << QStringList();
    }

    void failedConnection()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QStringList, notices);
        LoopbackServer server;
        // After the scripted bytes the server stays silent with the connection open, so only the
        // worker's own time-out ends the run.
        server.setScript(steps, End::StaySilent);
        CheckForUpdateThread::Settings settings = settingsFor(server);
        // One second instead of ten keeps each row short; the partial body in the
        // stall-after-the-name row already holds the name and not 1.0, so its notice is due.
        settings.timeout = 1s;
        QCOMPARE(runWorker(settings), notices);
    }

    void connectionRefused()
    {
        CheckForUpdateThread::Settings settings;
        {
            // The server is destroyed at the end of this block, so the saved address leads to a
            // closed server.
            LoopbackServer closed;
            settings = settingsFor(closed);
        }
        // A refused connection ends the run with no notice.
        QCOMPARE(runWorker(settings), QStringList());
    }

    // The run's end is told after the notice, with whether one was due, whatever the reply.
    void endFollowsTheNotice_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("another version") << QByteArray("HTTP/1.0 200 OK\r\n\r\nReelview 2.0")
                                         << QStringList{"notice", "end, notice due"};
        QTest::newRow("the running version") << QByteArray("HTTP/1.0 200 OK\r\n\r\nReelview 1.0") << QStringList{"end"};
        QTest::newRow("closed at once") << QByteArray() << QStringList{"end"};
    }

    void endFollowsTheNotice()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, calls);
        LoopbackServer server;
        server.setReply(reply);
        auto seen = std::make_shared<QStringList>();
        CheckForUpdateThread worker(settingsFor(server));
        worker.setNoticeHandler([seen](const QString &) { *seen << QStringLiteral("notice"); });
        // The end handler gets whether a notice was due, and both handlers append to one list, so
        // their order is checked too.
        worker.setEndHandler([seen](bool noticeDue) { *seen << (noticeDue ? QStringLiteral("end, notice due") : QStringLiteral("end")); });
        runBesideEventLoop([&] { worker.Event_Run(); });
        QCOMPARE(*seen, calls);
    }

    void flood()
    {
        // 50 MB that name the program and, past the first MiB, the running version: only what
        // Reelview keeps is tested.
        LoopbackServer server;
        // The scripted bytes start the body with the program name, and the flood follows until 50
        // MB are offered.
        server.setScript({{0, "HTTP/1.0 200 OK\r\n\r\nReelview "}}, End::Flood);
        // The repeated block starts with 2 MiB of x, so the running version first appears past the
        // first MiB; a due notice shows that part was never searched.
        server.setFlood(50'000'000, QByteArray(2 * 1024 * 1024, 'x') + "Reelview 1.0 ");
        QCOMPARE(runWorker(settingsFor(server)), QStringList{englishNotice});
        // Fewer than 25 MB went out, so the worker stopped taking data long before the flood's
        // end.
        QVERIFY(server.bytesSent < 25'000'000);
    }

    void translatedNotice()
    {
        // A translation may name the program twice: only the first is replaced.
        OneTextTranslator translator("CheckForUpdateThread.NewVersionAvailableMessage",
                                     QStringLiteral("Mise à jour\r\r%APPLICATIONNAME% existe en nouvelle version.\r%APPLICATIONNAME%"));
        // The translator is installed only while the worker is made, and it is removed before the
        // worker runs.
        QCoreApplication::installTranslator(&translator);
        LoopbackServer server;
        server.setReply("HTTP/1.0 200 OK\r\n\r\nReelview 2.0");
        const CheckForUpdateThread::Settings settings = settingsFor(server);
        CheckForUpdateThread worker(settings);
        QCoreApplication::removeTranslator(&translator);
        // The text was read when the worker was made, on this thread.
        auto notices = std::make_shared<QStringList>();
        worker.setNoticeHandler([notices](const QString &notice) { *notices << notice; });
        runBesideEventLoop([&] { worker.Event_Run(); });
        // The translated text is used as given, its \r line breaks included.
        QCOMPARE(*notices, QStringList{QStringLiteral("Mise à jour\r\rReelview existe en nouvelle version.\r%APPLICATIONNAME%")});
    }

    // noticeText replaces the first placeholder only and doesn't search the name it put in, so
    // with the name "%APPLICATIONNAME%" the text "%APPLICATIONNAME%, %APPLICATIONNAME%" comes back
    // unchanged, and a text with no placeholder comes back as it is.
    void noticeText_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("English") << CheckForUpdateThread::NewVersionAvailableMessage() << "Reelview" << englishNotice;
        QTest::newRow("name with blanks and capitals") << "%APPLICATIONNAME%!" << "My Player" << "My Player!";
        QTest::newRow("first of two") << "%APPLICATIONNAME% %APPLICATIONNAME%" << "Reelview" << "Reelview %APPLICATIONNAME%";
        QTest::newRow("none") << "no name here" << "Reelview" << "no name here";
        QTest::newRow("name holding the placeholder") << "%APPLICATIONNAME%, %APPLICATIONNAME%" << "%APPLICATIONNAME%" << "%APPLICATIONNAME%, %APPLICATIONNAME%";
    }

    void noticeText()
    {
        QFETCH(QString, message);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(CheckForUpdateThread::noticeText(message, name), text);
    }

    // The module: whether a worker starts, and the hand-off to the receiver's thread.

    void checkForUpdate_data()
    {
        QTest::addColumn<bool>("checkOn");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void checkForUpdate()
    {
        QFETCH(bool, checkOn);
        LoopbackServer server;
        server.setReply("HTTP/1.0 200 OK\r\n\r\nReelview 2.0");
        // Points the module's worker at the local server, with a 10 s time-out.
        CheckForUpdateModule::setServerOverride(server.address(), 10s);
        QObject receiver;
        QStringList shown;
        // Registers the receiver object and the function that shows the notice for it.
        CheckForUpdateModule::setNoticeReceiver(&receiver, [&shown](const QString &notice) { shown << notice; });
        PreferencesModule::checkForUpdate_ = checkOn;

        CheckForUpdateModule::checkForUpdate();
        // The notice comes as a queued call, never within checkForUpdate.
        QVERIFY(shown.isEmpty());
        if (checkOn) {
            QTRY_COMPARE_WITH_TIMEOUT(shown, QStringList{englishNotice}, TestSupport::patienceMs);
        } else {
            // With the check off nothing may arrive within 1.5 s.
            QTest::qWait(1500);
            QVERIFY(shown.isEmpty());
        }
        // One connection when the check is on, none at all when it is off.
        QCOMPARE(server.connections(), checkOn ? 1 : 0);
    }

    // With its debug lines turned on, the module says that the check is off, or that it has
    // ended: on the receiver's thread, after the notice when one was due, so whoever reads the
    // line knows no notice is still to come.
    void debugLines_data()
    {
        QTest::addColumn<bool>("checkOn");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("seen");
        QTest::newRow("off") << false << QByteArray() << QStringList{"the update check is off"};
        QTest::newRow("another version") << true << QByteArray("HTTP/1.0 200 OK\r\n\r\nReelview 2.0")
                                         << QStringList{"notice", "the update check has ended; notice due: true"};
        QTest::newRow("the running version") << true << QByteArray("HTTP/1.0 200 OK\r\n\r\nReelview 1.0")
                                             << QStringList{"the update check has ended; notice due: false"};
    }

    void debugLines()
    {
        QFETCH(bool, checkOn);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, seen);
        // qInstallMessageHandler takes a plain function pointer, so the handler is a captureless
        // lambda that reaches this function's list through a static pointer.
        static QStringList *lines = nullptr;
        QStringList recorded;
        lines = &recorded;
        // Turns on debug output for the update category only while this test runs.
        QLoggingCategory::setFilterRules(QStringLiteral("reelview.update.debug=true"));
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
                // Lines of other categories are ignored; the notice function below appends to the
                // same list, so notices and debug lines keep their relative order.
                if (lines && qstrcmp(context.category, "reelview.update") == 0)
                    lines->append(text);
            });
        LoopbackServer server;
        server.setReply(reply);
        CheckForUpdateModule::setServerOverride(server.address(), 10s);
        QObject receiver;
        CheckForUpdateModule::setNoticeReceiver(&receiver, [&recorded](const QString &) { recorded << QStringLiteral("notice"); });
        PreferencesModule::checkForUpdate_ = checkOn;
        CheckForUpdateModule::checkForUpdate();
        // Waits until as many entries as expected have come, then restores the old handler and
        // filter rules before any check, so a failed check leaves no handler writing into this
        // frame's list.
        const bool ended = QTest::qWaitFor([&] { return recorded.size() >= seen.size(); }, TestSupport::patienceMs);
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        // Cleared so that a line logged later can't reach the list once it is gone.
        lines = nullptr;
        QVERIFY(ended);
        QCOMPARE(recorded, seen);
    }

    // Only a receiver replaced before the reply shows the notice, through its new function; once
    // the notice has been posted to a receiver, dropping or replacing that receiver means no
    // function shows it.
    void noticeWithoutReceiver_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("otherShows");
        QTest::newRow("receiver destroyed before the reply") << "destroyed" << false;
        QTest::newRow("receiver cleared before the reply") << "cleared" << false;
        QTest::newRow("receiver replaced before the reply") << "replaced" << true;
        QTest::newRow("receiver destroyed after the notice was posted") << "destroyed late" << false;
        QTest::newRow("receiver cleared after the notice was posted") << "cleared late" << false;
        QTest::newRow("receiver replaced after the notice was posted") << "replaced late" << false;
    }

    void noticeWithoutReceiver()
    {
        QFETCH(QString, what);
        QFETCH(bool, otherShows);
        LoopbackServer server;
        // The server holds its reply until release(), so each row can change the receiver either
        // before or after the notice is posted.
        server.setScript({{0, "HTTP/1.0 200 OK\r\n\r\nReelview 2.0"}}, End::WaitForRelease);
        // 30 s lets the worker wait on the held reply without timing out.
        CheckForUpdateModule::setServerOverride(server.address(), 30s);
        // Held in a unique_ptr so the destroyed rows can delete it mid-test.
        auto receiver = std::make_unique<QObject>();
        QObject other;
        QStringList shown;
        QStringList shownByOther;
        CheckForUpdateModule::setNoticeReceiver(receiver.get(), [&shown](const QString &notice) { shown << notice; });
        PreferencesModule::checkForUpdate_ = true;
        CheckForUpdateModule::checkForUpdate();
        // One connection shows the worker is already running before the receiver changes.
        QTRY_COMPARE_WITH_TIMEOUT(server.connections(), 1, TestSupport::patienceMs);

        // The row's name picks how the receiver goes: deleted, swapped for the other object with
        // its own list, or cleared with a null receiver and an empty function.
        auto dropReceiver = [&] {
            if (what.startsWith(QLatin1String("destroyed")))
                receiver.reset();
            else if (what.startsWith(QLatin1String("replaced")))
                CheckForUpdateModule::setNoticeReceiver(&other, [&shownByOther](const QString &n) { shownByOther << n; });
            else
                CheckForUpdateModule::setNoticeReceiver(nullptr, {});
        };
        const bool late = what.endsWith(QLatin1String("late"));
        bool posted = false;
        // Fires just before the first queued call reaches the receiver and drops the receiver from
        // inside that delivery.
        EventSpy spy(QEvent::MetaCall, [&] {
            // The notice's queued call is about to be delivered: it was posted to this receiver.
            posted = true;
            dropReceiver();
        });
        if (!late) {
            // Rows that aren't late change the receiver before any reply is sent.
            dropReceiver();
            server.release();
        } else if (what.startsWith(QLatin1String("destroyed"))) {
            // A receiver can't go while its own event is being delivered: hold events back until
            // the worker has surely posted, then destroy it.
            server.release();
            // msleep blocks this thread without running its event loop, so the posted notice stays
            // undelivered while the receiver is destroyed.
            QThread::msleep(1000);
            dropReceiver();
        } else {
            // The spy sees only the receiver's own events.
            receiver->installEventFilter(&spy);
            server.release();
        }
        // The worker has closed its connection, so its run is over.
        QTRY_VERIFY_WITH_TIMEOUT(server.clientGone, TestSupport::patienceMs);
        // For the late cleared and replaced rows, the spy having fired shows the notice was posted
        // to the first receiver before it was dropped.
        if (late && !what.startsWith(QLatin1String("destroyed")))
            QTRY_VERIFY_WITH_TIMEOUT(posted, TestSupport::patienceMs);
        else if (otherShows)
            QTRY_VERIFY_WITH_TIMEOUT(!shownByOther.isEmpty(), TestSupport::patienceMs);
        // Whatever else was on its way has arrived by now.
        QTest::qWait(500);
        // The first receiver's function never ran, in any row.
        QCOMPARE(shown, QStringList());
        // The other receiver shows the English notice once, and only in the
        // replaced-before-the-reply row.
        QCOMPARE(shownByOther, otherShows ? QStringList{englishNotice} : QStringList());
    }
};

REELVIEW_TEST_MAIN(TestCheckForUpdate)
#include "tst_checkforupdate.moc"
