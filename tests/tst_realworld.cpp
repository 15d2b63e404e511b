// Movies as people have them (no sound track, long GOPs with B-frames, sound that starts late,
// rotated phone clips, files that name other files) through the player and the movie window,
// opened as the window opens them: the surface connected before libmpv reads the file.
#include "menu/menudispatcher.h"
#include "platform/movie/movie.h"
#include "platform/movie/movieengine.h"
#include "platform/movie/movieplayer.h"
#include "platform/movie/mpvnames.h"
#include "player/mainwindow.h"
#include "prefs/preferencesmodule.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using Platform::Movie;
using namespace std::chrono_literals;
using Platform::MoviePlayer;
using TestSupport::mediaPath;

namespace {

// Opens file into player as MainWindow::loadMovie does, waiting for the end of the open.
std::shared_ptr<Movie> openInto(MoviePlayer &player, const QString &file)
{
    std::shared_ptr<Movie> movie;
    bool done = false;
    const auto opening = Movie::open(
        file, [&player](const std::shared_ptr<Platform::MovieEngine> &engine) { player.prepareFor(engine); },
        [&](std::shared_ptr<Movie> opened) {
            movie = std::move(opened);
            done = true;
        });
    if (!opening || !QTest::qWaitFor([&done] { return done; }, TestSupport::patienceMs))
        return nullptr;
    player.setMovie(movie);
    return movie;
}

enum class Action { Forward, Reverse, ReverseFromStart, ReverseAtEnd, ReverseBeginning, Stop, Beginning, End };

// A FIFO fed with file's bytes in small pieces by a child process: a disk or share so slow that
// opening takes seconds. With `pieces`, only that many pieces come, then nothing more: a disk
// that stalls.
class SlowFile {
public:
    SlowFile(const QString &source, const QString &name, int pieces = -1)
    {
        path_ = dir_.filePath(name);
        if (::mkfifo(QFile::encodeName(path_).constData(), 0600) != 0)
            path_.clear();
        feeder_.start(QStringLiteral("bash"),
                      {QStringLiteral("-c"),
                       QStringLiteral("exec >\"$2\"; size=$(stat -c %s \"$1\"); i=0; sleep 1; "
                                      "while [ $((i * 8192)) -lt $size ] && [ $i != \"$3\" ]; do "
                                      "dd if=\"$1\" bs=8192 skip=$i count=1 status=none || exit; i=$((i + 1)); sleep 0.05; done; "
                                      "[ $i != \"$3\" ] || exec sleep 3600"),
                       QStringLiteral("feeder"), source, path_, QString::number(pieces)});
    }
    ~SlowFile()
    {
        feeder_.kill();
        feeder_.waitForFinished(5000);
    }
    QString path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
    QProcess feeder_;
};

} // namespace

class TestRealWorld : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<MoviePlayer> shownPlayer()
    {
        auto player = std::make_unique<MoviePlayer>();
        player->resize(320, 240);
        player->show();
        return player;
    }

private Q_SLOTS:
    // Reelview's own limit for an open. The tests run with a longer one (see testsupport.cpp), and
    // those below set shorter and longer ones of their own.
    void initTestCase() { QCOMPARE(Movie::defaultOpenTimeout, std::chrono::milliseconds(10s)); }

    void cleanup() { TestSupport::restartApp(); }

    void opens_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("natural"); // invalid: not a movie

        QTest::newRow("long GOP without sound") << "longgop_silent.mp4" << QSize(640, 360);
        QTest::newRow("sound starts late") << "late_audio.mp4" << QSize(640, 360);
        QTest::newRow("EDL naming two movies") << "edl_two_clips.mp4" << QSize();
    }

    void opens()
    {
        QFETCH(QString, file);
        QFETCH(QSize, natural);
        auto player = shownPlayer();
        const auto movie = openInto(*player, mediaPath(file));
        QCOMPARE(movie != nullptr, natural.isValid());
        QCOMPARE(player->movie(), movie);
        if (movie)
            QCOMPARE(QSize(movie->baseMovieWidth(), movie->baseMovieHeight()), natural);
    }

    void playback_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<Action>("action");

        const struct {
            const char *name;
            const char *file;
        } shapes[] = {
            {"long GOP without sound", "longgop_silent.mp4"},
            {"sound starts late", "late_audio.mp4"},
            {"tidy fixture", "pattern_640x480.mp4"},
        };
        const struct {
            const char *name;
            Action action;
        } actions[] = {
            {"forward", Action::Forward},     {"reverse while playing", Action::Reverse},
            {"reverse from the start", Action::ReverseFromStart},
            {"played to the end, then reverse", Action::ReverseAtEnd},
            {"reversed, to the beginning, then play", Action::ReverseBeginning},
            {"stop", Action::Stop},           {"beginning", Action::Beginning},
            {"end", Action::End},
        };
        for (const auto &shape : shapes) {
            for (const auto &action : actions)
                QTest::addRow("%s, %s", shape.name, action.name) << shape.file << action.action;
        }
    }

    // Each shape plays, stops, turns round and goes to either end; after any of it the player
    // still answers every command (none leaves it wedged).
    void playback()
    {
        QFETCH(QString, file);
        QFETCH(Action, action);
        TestSupport::RecordingServices services;
        auto player = shownPlayer();
        const auto movie = openInto(*player, mediaPath(file));
        QVERIFY(movie);
        const double duration = movie->duration();
        const double frame = 1.0 / 24;
        QSignalSpy frames(player.get(), &MoviePlayer::frameShown);

        switch (action) {
        case Action::Forward:
            player->play();
            QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 1.0, TestSupport::patienceMs);
            QVERIFY(player->isPlaying());
            break;
        case Action::Reverse: {
            player->play();
            QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 2.0, TestSupport::patienceMs);
            player->setRate(-player->rate());
            const double turned = movie->position();
            QTRY_VERIFY_WITH_TIMEOUT(movie->position() < turned - 0.5, TestSupport::patienceMs);
            QVERIFY(player->isPlaying());
            // The picture moves too: frames keep coming while the clock runs backward.
            frames.clear();
            QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 5, TestSupport::patienceMs);
            break;
        }
        case Action::ReverseFromStart:
            player->setRate(-1.0);
            player->play();
            QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 1.0 && movie->position() < duration - 0.5, TestSupport::patienceMs);
            QVERIFY(player->isPlaying());
            break;
        case Action::ReverseAtEnd: {
            // Played to the end, the player stops there with the last picture; Reverse + Play
            // starts backward from it at once (libmpv's demuxer, at the end of the file, once
            // slept through the request for earlier packets for a second or for good).
            player->play();
            QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), TestSupport::patienceMs);
            QVERIFY(movie->position() > duration - 0.2);
            player->setRate(-1.0);
            player->play();
            QTRY_VERIFY_WITH_TIMEOUT(movie->position() < duration - 0.5, TestSupport::patienceMs);
            QVERIFY(player->isPlaying());
            frames.clear();
            QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 5, TestSupport::patienceMs);
            break;
        }
        case Action::ReverseBeginning:
            // Go to beginning while the rate is negative shows the first picture; Play then
            // plays backward from the end (libmpv once took a movie shown backward at its
            // first picture for a still image, and never played it again).
            movie->seek(2.0, true);
            QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - 2.0) < frame, TestSupport::patienceMs);
            player->setRate(-1.0);
            movie->goToBeginning();
            QTRY_COMPARE_WITH_TIMEOUT(movie->position(), 0.0, TestSupport::patienceMs);
            QTest::qWait(300);
            player->play();
            QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 1.0 && movie->position() < duration - 0.5, TestSupport::patienceMs);
            QVERIFY(player->isPlaying());
            break;
        case Action::Stop: {
            player->play();
            QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 0.5, TestSupport::patienceMs);
            player->stop();
            const double held = TestSupport::settledPosition(*movie);
            QTest::qWait(400);
            QCOMPARE(movie->position(), held);
            break;
        }
        case Action::Beginning:
            movie->seek(2.0, true);
            QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - 2.0) < frame, TestSupport::patienceMs);
            movie->goToBeginning();
            QTRY_COMPARE_WITH_TIMEOUT(movie->position(), 0.0, TestSupport::patienceMs);
            break;
        case Action::End:
            movie->goToEnd();
            QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - duration) < 0.1, TestSupport::patienceMs);
            break;
        }
        QVERIFY2(services.messages.isEmpty(), qPrintable(services.messages.join(u'\n')));

        // Whatever came before, the ends and forward play still answer.
        player->stop();
        movie->goToEnd();
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - duration) < 0.1, TestSupport::patienceMs);
        movie->goToBeginning();
        QTRY_COMPARE_WITH_TIMEOUT(movie->position(), 0.0, TestSupport::patienceMs);
        player->setRate(1.0);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 0.3, TestSupport::patienceMs);
    }

    // libmpv's decoder queue holds two pictures while the movie is paused or plays forward, and
    // opens to its default while libmpv plays backward, where it keeps the picture moving.
    void decoderQueueFollowsTheDirection()
    {
        auto player = shownPlayer();
        const auto movie = openInto(*player, mediaPath(QStringLiteral("longgop_silent.mp4")));
        QVERIFY(movie);
        Platform::MovieEngine &engine = movie->engine();
        const char *samples = Platform::MpvNames::Property::vdQueueMaxSamples;
        QCOMPARE(engine.doubleProperty(samples), 2.0);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 2.0, TestSupport::patienceMs);
        QCOMPARE(engine.doubleProperty(samples), 2.0);
        player->setRate(-1.0);
        QCOMPARE(engine.doubleProperty(samples), 50.0);
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() < 1.5, TestSupport::patienceMs);
        player->setRate(1.0);
        QCOMPARE(engine.doubleProperty(samples), 2.0);
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 2.0, TestSupport::patienceMs);
    }

    // One movie after another, each played a moment: what the ones before used goes back, and
    // Reelview's memory stays near what one movie needs (the C library once kept the freed frames
    // of every core's threads in arenas of their own, some 2 MB more with each small movie).
    void manyMoviesOneAfterAnotherKeepMemoryBounded()
    {
        const auto residentMB = [] {
            QFile status(QStringLiteral("/proc/self/status"));
            if (!status.open(QIODevice::ReadOnly))
                return -1.0;
            for (const QByteArray &line : status.readAll().split('\n')) {
                if (line.startsWith("VmRSS:"))
                    return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
            }
            return -1.0;
        };
        auto player = shownPlayer();
        const QString files[] = {mediaPath(QStringLiteral("pattern_960x720.mp4")),
                                 mediaPath(QStringLiteral("pattern_352x240.mp4"))};
        double settled = 0;
        for (int i = 1; i <= 40; ++i) {
            const auto movie = openInto(*player, files[i % 2]);
            QVERIFY(movie);
            player->play();
            QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 0.2, TestSupport::patienceMs);
            if (i == 10)
                settled = residentMB();
        }
        player->setMovie(nullptr);
        // Cores end on threads of their own.
        QTest::qWait(500);
        const double after = residentMB();
        QVERIFY(settled > 0);
        QVERIFY2(after < settled + 40, qPrintable(QStringLiteral("%1 MB after 10 movies, %2 MB after 40").arg(settled).arg(after)));
    }

    // A movie libmpv can't play backward (its surface connected only after the load, which costs
    // libmpv its packet order) says so once and stays usable.
    void backwardGivenUpSaysSoAndStaysUsable()
    {
        TestSupport::RecordingServices services;
        auto player = shownPlayer();
        player->setMovie(TestSupport::openAsMovie(mediaPath(QStringLiteral("longgop_silent.mp4"))));
        const auto movie = player->movie();
        QVERIFY(movie);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 1.0, TestSupport::patienceMs);
        player->setRate(-1.0);
        QTRY_VERIFY_WITH_TIMEOUT(!services.messages.isEmpty() || movie->position() < 0.5, TestSupport::patienceMs);
        if (services.messages.isEmpty())
            QSKIP("libmpv played this file backward after all");
        QCOMPARE(services.messages, QStringList{MoviePlayer::BackwardUnavailableMessage()});
        QVERIFY(!player->isPlaying());

        // Once: asking again holds the picture without another message.
        player->play();
        QTest::qWait(300);
        QCOMPARE(services.messages.size(), 1);
        movie->goToEnd();
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(movie->position() - movie->duration()) < 0.1, TestSupport::patienceMs);
        movie->goToBeginning();
        QTRY_COMPARE_WITH_TIMEOUT(movie->position(), 0.0, TestSupport::patienceMs);
        player->setRate(1.0);
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(movie->position() > 0.3, TestSupport::patienceMs);
        QCOMPARE(services.messages.size(), 1);
    }

    // An EDL naming a FIFO: were libmpv to follow it, it would sit in the FIFO's open() as its
    // reader, and a writer could then open the FIFO without blocking.
    void aFileNamingOthersNeverReadsThem()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("trap"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString edl = dir.filePath(QStringLiteral("names_a_fifo.mp4"));
        QFile text(edl);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("# mpv EDL v0\n" + QFile::encodeName(fifo) + "\n");
        text.close();

        bool done = false;
        bool readerSeen = false;
        std::shared_ptr<Movie> movie;
        const auto opening = Movie::open(edl, {}, [&](std::shared_ptr<Movie> opened) {
            movie = std::move(opened);
            done = true;
        });
        QVERIFY(opening);
        while (!done) {
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                readerSeen = true;
                ::close(writer); // lets the reader go
            }
            QTest::qWait(10);
        }
        QVERIFY(!readerSeen);
        QVERIFY(!movie);
    }

    // A slow disk: the window goes on answering while libmpv reads, commands and a second open
    // chosen meanwhile run afterwards in the order they came.
    void theWindowAnswersWhileAMovieOpens()
    {
        TestSupport::RecordingServices services;
        PreferencesModule::display_ = 2;
        PreferencesModule::automaticPlay_ = false;
        const QString streamable = TestSupport::makeMovie(
            QDir::temp().filePath(QStringLiteral("reelview-test-colorbars.mkv")),
            {QStringLiteral("-i"), mediaPath(QStringLiteral("colorbars.mp4")), QStringLiteral("-c"), QStringLiteral("copy")});
        QVERIFY(!streamable.isEmpty());
        SlowFile slow(streamable, QStringLiteral("slow.mkv"));
        QVERIFY(!slow.path().isEmpty());

        // The feed slows down with the machine: however slow, the open is not to give up.
        Movie::setOpenTimeout(std::chrono::milliseconds(10 * TestSupport::patienceMs));
        MainWindow *w = MainWindow::instance();
        w->show();
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(20);

        w->loadMovie(slow.path());
        QVERIFY(w->isOpening());
        MenuDispatcher &menu = MenuDispatcher::instance();
        // In this order the rate ends at 1.0 and the volume two steps down.
        menu.dispatch(QStringLiteral("MovieIncreaseRate"));
        menu.dispatch(QStringLiteral("MovieResetRate"));
        menu.dispatch(QStringLiteral("VolumeDecrease"));
        menu.dispatch(QStringLiteral("VolumeDecrease"));
        w->loadMovie(mediaPath(QStringLiteral("pattern_352x240.mp4")));
        QCOMPARE(w->MainMoviePlayer()->rate(), 1.0);
        QCOMPARE(w->MainMoviePlayer()->volume(), 256);

        // The first open is still reading its slow file: the event loop has been running.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 10, TestSupport::patienceMs);
        QVERIFY(w->isOpening());
        QVERIFY(QTest::qWaitFor([w] { return !w->isOpening(); }, TestSupport::patienceMs));
        QVERIFY2(services.messages.isEmpty(), qPrintable(services.messages.join(u'\n')));
        QCOMPARE(w->MainMoviePlayer()->rate(), 1.0);
        QCOMPARE(w->MainMoviePlayer()->volume(), 216);
        QCOMPARE(w->title(), QStringLiteral("pattern_352x240.mp4"));
        QCOMPARE(w->Width(), 352);
    }

    // A disk that stalls: once the open's limit has passed, the file is reported as no movie and
    // the window goes on without one.
    void aStuckOpenIsGivenUp()
    {
        TestSupport::RecordingServices services;
        SlowFile stuck(mediaPath(QStringLiteral("colorbars.mp4")), QStringLiteral("stuck.mp4"), 1);
        QVERIFY(!stuck.path().isEmpty());
        Movie::setOpenTimeout(500ms);
        MainWindow *w = MainWindow::instance();
        w->loadMovie(stuck.path());
        QVERIFY(w->isOpening());
        QVERIFY(QTest::qWaitFor([w] { return !w->isOpening(); }, TestSupport::patienceMs));
        QCOMPARE(services.messages,
                 QStringList{QStringLiteral("The file \"stuck.mp4\" could not be opened as a movie.")});
        QVERIFY(!w->MainMoviePlayer()->movie());
    }

    // Closing the window (quitting) while a slow open is under way doesn't wait for it.
    void anOpenUnderWayIsAbandoned()
    {
        SlowFile slow(mediaPath(QStringLiteral("colorbars.mp4")), QStringLiteral("slow.mp4"));
        MainWindow *w = MainWindow::instance();
        w->loadMovie(slow.path());
        QVERIFY(w->isOpening());
        QTest::qWait(200);
        delete w;
        QVERIFY(!MainWindow::existingInstance());
    }
};

REELVIEW_TEST_MAIN(TestRealWorld)
#include "tst_realworld.moc"
