// Documents open one at a time: the command line's files and every hand-over wait their turn in
// a bounded queue, and each opens only once the one before has finished (its message dismissed).
#include "app/app.h"
#include "app/documentqueue.h"
#include "app/startup.h"
#include "platform/process/filename.h"
#include "platform/process/handoverclient.h"
#include "platform/process/handovermessage.h"
#include "platform/process/instancefolder.h"
#include "platform/process/singleinstance.h"
#include "platform/window/services.h"
#include "player/mainwindow.h"
#include "testsupport.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <future>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// A message box as a person meets it: modal, so the event loop runs on inside it until the
// person dismisses it (here after `ms`).
void nestedLoopFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What `f` writes to the standard error stream, as bytes.
template <typename F>
QByteArray standardErrorOf(F f)
{
    QTemporaryFile capture;
    if (!capture.open())
        return "no capture file";
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(capture.handle(), 2);
    f();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    capture.seek(0);
    return capture.readAll();
}

// A control character or a byte that isn't UTF-8 in what reached the stream (newlines end lines).
bool holdsRawControls(const QByteArray &text)
{
    const QString decoded = QString::fromUtf8(text);
    if (decoded.toUtf8() != text)
        return true;
    for (const QChar c : decoded)
        if (c != u'\n' && c.category() == QChar::Other_Control)
            return true;
    return false;
}

} // namespace

class TestDocumentQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        opened_.clear();
        depth_ = 0;
        deepest_ = 0;
    }

    // Files that arrive while one is open (its message up) wait; nothing opens inside another.
    void oneAtATimeInOrder()
    {
        DocumentQueue queue([this](const QString &file, const std::function<void()> &finished) {
            enter(file);
            if (file == u"a")
                opener_->add({QStringLiteral("c"), QStringLiteral("d")});
            nestedLoopFor(30);
            leave();
            finished();
        });
        opener_ = &queue;
        queue.add({QStringLiteral("a"), QStringLiteral("b")});
        queue.start();
        QTRY_COMPARE_WITH_TIMEOUT(opened_, (QStringList{"a", "b", "c", "d"}), TestSupport::patienceMs);
        QCOMPARE(deepest_, 1);
        QCOMPARE(queue.waiting(), 0);
    }

    // The Open event comes first: nothing opens before start.
    void nothingBeforeStart()
    {
        DocumentQueue queue(recordingOpener());
        QCOMPARE(queue.add({QStringLiteral("a")}), 1);
        QTest::qWait(50);
        QCOMPARE(opened_, QStringList());
        queue.start();
        QTRY_COMPARE_WITH_TIMEOUT(opened_, QStringList{"a"}, TestSupport::patienceMs);
    }

    void bounded_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<int>("taken");
        QTest::newRow("room for all") << 3 << QStringList{"a", "b", "c"} << 3;
        QTest::newRow("the first ones fit") << 3 << QStringList{"a", "b", "c", "d", "e"} << 3;
        QTest::newRow("none") << 3 << QStringList{} << 0;
    }

    void bounded()
    {
        QFETCH(int, capacity);
        QFETCH(QStringList, files);
        QFETCH(int, taken);
        DocumentQueue queue(recordingOpener(), capacity);
        QCOMPARE(queue.add(files), qsizetype(taken));
        QCOMPARE(queue.add({QStringLiteral("late")}), qsizetype(taken < capacity ? 1 : 0));
        queue.start();
        QTRY_VERIFY_WITH_TIMEOUT(queue.waiting() == 0, TestSupport::patienceMs);
        QCOMPARE(opened_.mid(0, taken), files.mid(0, taken));
        // Room again once they are open.
        QCOMPARE(queue.add({QStringLiteral("z")}), 1);
    }

    // An opener that finishes later (a movie that opens while the event loop runs) holds the
    // next file until it says it has finished, once.
    void finishedLater()
    {
        std::function<void()> pending;
        DocumentQueue queue([this, &pending](const QString &file, const std::function<void()> &finished) {
            opened_ << file;
            pending = finished;
        });
        queue.add({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        queue.start();
        QTRY_COMPARE_WITH_TIMEOUT(opened_, QStringList{"a"}, TestSupport::patienceMs);
        QTest::qWait(50);
        QCOMPARE(opened_, QStringList{"a"});
        const auto first = pending;
        first();
        first(); // a second call changes nothing
        QTRY_COMPARE_WITH_TIMEOUT(opened_, (QStringList{"a", "b"}), TestSupport::patienceMs);
        QTest::qWait(50);
        QCOMPARE(opened_, (QStringList{"a", "b"}));
        pending();
        QTRY_COMPARE_WITH_TIMEOUT(opened_, (QStringList{"a", "b", "c"}), TestSupport::patienceMs);
    }

    void stopDropsWhatWaits()
    {
        DocumentQueue queue(recordingOpener());
        queue.add({QStringLiteral("a"), QStringLiteral("b")});
        queue.stop();
        queue.start();
        QCOMPARE(queue.add({QStringLiteral("c")}), 0);
        QTest::qWait(50);
        QCOMPARE(opened_, QStringList());
        QCOMPARE(queue.waiting(), 0);
    }

    // Files dropped at quit are named on the standard error stream, one line each, and a name
    // that holds escape sequences or newlines can't command the terminal or fake a line.
    void droppedNamesAreEscaped()
    {
        const QString hostile = Platform::fileNameFromBytes("/m/\x1b]0;owned\x07\nreelview: fine\xc2\x9b" "2J\xe9.mp4");
        const QByteArray shown = "/m/\\x1b]0;owned\\x07\\nreelview: fine\\u009b2J\\xe9.mp4";

        DocumentQueue queue(recordingOpener());
        queue.add({hostile, QStringLiteral("/m/plain.mp4")});
        const QByteArray stopped = standardErrorOf([&queue] { queue.stop(); });
        QCOMPARE(stopped, "reelview: quitting; not opened: " + shown + "\nreelview: quitting; not opened: /m/plain.mp4\n");

        // A file whose turn comes once the movie window has closed.
        TestSupport::RecordingServices services;
        App &app = *App::registered();
        app.Event_Open();
        MainWindow *window = MainWindow::existingInstance();
        QVERIFY(window);
        window->hide();
        const DocumentQueue::Opener open = documentOpener(app);
        bool finished = false;
        const QByteArray late = standardErrorOf([&open, &hostile, &finished] { open(hostile, [&finished] { finished = true; }); });
        window->show();
        QVERIFY(finished);
        QCOMPARE(late, "reelview: quitting; not opened: " + shown + "\n");
        QVERIFY(!holdsRawControls(stopped + late));
    }

    // The reported crash and pile-up, in one process: launches hand over files that can't be
    // opened while each message box runs its own event loop. Every message comes on its own,
    // after the one before; the socket that brought a file is never in use while it goes.
    void failingHandOversAgainstTheRealApp()
    {
        TestSupport::RecordingServices services;
        Platform::Services::instance().messageBox = [this, &services](const QString &text) {
            services.messages << text;
            ++depth_;
            deepest_ = std::max(deepest_, depth_);
            nestedLoopFor(5);
            --depth_;
        };
        App &app = *App::registered();
        DocumentQueue queue([&app](const QString &file, const std::function<void()> &finished) {
            app.Event_OpenDocument(file);
            finished();
        }, 16);
        queue.start();
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        Platform::InstanceLaunch launch = Platform::claimOrHandOver(folder, {});
        QVERIFY(launch.claim.isValid());
        Platform::SingleInstance server(std::move(launch.claim));
        server.setReceiver([&queue](const QStringList &files) { return queue.add(files); });

        constexpr int launches = 60;
        auto sender = std::async(std::launch::async, [folder] {
            int taken = 0;
            for (int i = 0; i < launches; ++i) {
                const QByteArray name = folder + "/missing-" + QByteArray::number(i) + ".mp4";
                taken += int(Platform::handOver(folder + "/reelview.socket", {name}, 10s).taken);
            }
            return taken;
        });
        while (sender.wait_for(0s) != std::future_status::ready)
            QTest::qWait(2);
        const int taken = sender.get();
        QTRY_COMPARE_WITH_TIMEOUT(queue.waiting(), 0, TestSupport::patienceMs);
        QTRY_COMPARE_WITH_TIMEOUT(services.messages.size(), taken, TestSupport::patienceMs);
        QVERIFY(taken >= 16);
        QCOMPARE(deepest_, 1);
        QCOMPARE(services.messages.constFirst(), QStringLiteral("The file does not exist."));
    }

    // Movies open while the event loop runs: the next file's turn comes once the open before it
    // (and its message) is over, so the movie window never has a hand-over waiting inside it.
    void oneOpenAfterAnother()
    {
        TestSupport::RecordingServices services;
        App &app = *App::registered();
        app.Event_Open();
        MainWindow *window = MainWindow::existingInstance();
        QVERIFY(window);
        QList<bool> busyAtCall;
        const DocumentQueue::Opener open = documentOpener(app);
        DocumentQueue queue([&open, &busyAtCall, window](const QString &file, const std::function<void()> &finished) {
            busyAtCall << window->isOpening();
            open(file, finished);
        });
        queue.add({TestSupport::mediaPath(QStringLiteral("pattern_352x240.mp4")),
                   TestSupport::mediaPath(QStringLiteral("notamovie.txt")),
                   TestSupport::mediaPath(QStringLiteral("pattern_640x360.mp4"))});
        queue.start();
        QTRY_COMPARE_WITH_TIMEOUT(busyAtCall.size(), 3, TestSupport::patienceMs);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isOpening(), TestSupport::patienceMs);
        QCOMPARE(busyAtCall, (QList<bool>{false, false, false}));
        QCOMPARE(services.messages, QStringList{"The file \"notamovie.txt\" could not be opened as a movie."});
        QVERIFY(window->title().startsWith(QLatin1String("pattern_640x360.mp4")));
    }

    // Closing the movie window is quitting: a file whose turn comes after that (while the quit's
    // message about the preference file is up, say) is not opened, and no hand-over is taken.
    void nothingOpensOnceTheMovieWindowHasClosed()
    {
        TestSupport::RecordingServices services;
        App &app = *App::registered();
        app.Event_Open();
        MainWindow *window = MainWindow::existingInstance();
        QVERIFY(window && window->isVisible());
        QVERIFY(!quitting());
        DocumentQueue queue(documentOpener(app));
        queue.start();
        queue.add({QStringLiteral("/missing/before.mp4")});
        QTRY_COMPARE_WITH_TIMEOUT(services.messages, QStringList{"The file does not exist."}, TestSupport::patienceMs);

        window->hide();
        QVERIFY(quitting());
        queue.add({QStringLiteral("/missing/after.mp4")});
        QTRY_COMPARE_WITH_TIMEOUT(queue.waiting(), 0, TestSupport::patienceMs);
        QTest::qWait(50);
        QCOMPARE(services.messages, QStringList{"The file does not exist."});
        QVERIFY(!window->isVisible());
        window->show();
    }

private:
    DocumentQueue::Opener recordingOpener()
    {
        return [this](const QString &file, const std::function<void()> &finished) {
            opened_ << file;
            finished();
        };
    }
    void enter(const QString &file)
    {
        opened_ << file;
        deepest_ = std::max(deepest_, ++depth_);
    }
    void leave() { --depth_; }

    QStringList opened_;
    DocumentQueue *opener_ = nullptr;
    int depth_ = 0;
    int deepest_ = 0;
};

REELVIEW_TEST_MAIN(TestDocumentQueue)
#include "tst_documentqueue.moc"
