// Backward play and seeking as rules over a fake libmpv core: each row is a script of what the
// player asks, what libmpv reports and how its state moves, and the commands the core must get
// in order. The libmpv 0.35 quirks behind the rules: a backward seek landing on the first picture
// wedges a movie without sound, so libmpv turns backward only off it; libmpv turns with a seek of
// its own that replaces one still queued; backward play needs the decoder queue opened; libmpv
// may give backward play of a file up. Real playback of the same rules: tst_movieplayer and
// tst_realworld.
#include "platform/movie/playdirection.h"

#include <QStringList>
#include <QTest>

using Platform::PlayDirection;

namespace {

// Answers from settable state and records every command as a word or two. Its pause follows the
// commands at once, as libmpv's property does; its time moves only when a script says so.
class FakeCore final : public PlayDirection::Core {
public:
    double time() const override { return time_; }
    double framesPerSecond() const override { return fps_; }
    double duration() const override { return duration_; }
    bool isPaused() const override { return paused_; }
    bool endOfFile() const override { return endOfFile_; }

    void setPaused(bool paused) override
    {
        paused_ = paused;
        commands << (paused ? "pause" : "play");
    }
    void setPlayBackward(bool backward) override
    {
        commands << (backward ? "play-dir backward" : "play-dir forward");
    }
    void setDecoderQueueOpen(bool open) override { commands << (open ? "queue open" : "queue held"); }
    void seek(double seconds, bool exact) override
    {
        target_ = seconds;
        commands << QStringLiteral("seek %1 %2").arg(seconds).arg(exact ? "exact" : "keyframe");
    }
    void seekToEnd() override
    {
        target_ = duration_;
        commands << "seek end";
    }
    void frameStep() override { commands << "frame-step"; }
    void frameBackStep() override { commands << "frame-back-step"; }
    void reportEndReached() override { commands << "end reached"; }
    void reportBackwardUnavailable() override { commands << "backward unavailable"; }

    // A movie just opened: paused on its first picture, 25 pictures a second, 4 s long.
    double time_ = 0;
    double fps_ = 25;
    double duration_ = 4;
    bool paused_ = true;
    bool endOfFile_ = false;
    // Where the last seek command goes.
    double target_ = 0;
    QStringList commands;
};

// One step of a script. The player asks: "play", "pause", "backward", "forward", "seek S",
// "keyframe seek S", "seek end", "step", "back step". libmpv reports: "seek starts", "restarts",
// "seek lands" (starts, its time moves to the last seek's target, restarts), "gives backward
// up". libmpv's state moves without a command: "core at S", "core playing", "core at eof",
// "core fps F".
bool perform(const QString &step, FakeCore &core, PlayDirection &direction)
{
    const auto numberAfter = [&](const char *prefix, double *number) {
        bool ok = false;
        if (step.startsWith(QLatin1String(prefix)))
            *number = step.mid(int(qstrlen(prefix))).toDouble(&ok);
        return ok;
    };
    double number = 0;
    if (step == QLatin1String("play"))
        direction.setPaused(false);
    else if (step == QLatin1String("pause"))
        direction.setPaused(true);
    else if (step == QLatin1String("backward"))
        direction.setBackward(true);
    else if (step == QLatin1String("forward"))
        direction.setBackward(false);
    else if (step == QLatin1String("seek end"))
        direction.seekToEnd();
    else if (numberAfter("seek ", &number))
        direction.seekTo(number, true);
    else if (numberAfter("keyframe seek ", &number))
        direction.seekTo(number, false);
    else if (step == QLatin1String("step"))
        direction.frameStep();
    else if (step == QLatin1String("back step"))
        direction.frameBackStep();
    else if (step == QLatin1String("seek starts"))
        direction.seekStarted();
    else if (step == QLatin1String("restarts"))
        direction.playbackRestarted();
    else if (step == QLatin1String("seek lands")) {
        direction.seekStarted();
        core.time_ = core.target_;
        direction.playbackRestarted();
    } else if (step == QLatin1String("gives backward up"))
        direction.backwardGivenUp();
    else if (step == QLatin1String("core playing"))
        core.paused_ = false;
    else if (step == QLatin1String("core at eof"))
        core.endOfFile_ = true;
    else if (numberAfter("core at ", &number))
        core.time_ = number;
    else if (numberAfter("core fps ", &number))
        core.fps_ = number;
    else
        return false;
    return true;
}

} // namespace

class TestPlayDirection : public QObject {
    Q_OBJECT
private:
    static void addColumns()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("commands"); // all the core got, in order
        QTest::addColumn<double>("position");
        QTest::addColumn<bool>("eofReached");
    }

    static void runScript()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, commands);
        QFETCH(double, position);
        QFETCH(bool, eofReached);

        FakeCore core;
        PlayDirection direction(core);
        for (const QString &step : steps)
            QVERIFY2(perform(step, core, direction), qPrintable(QStringLiteral("unknown step: ") + step));
        QCOMPARE(core.commands, commands);
        QCOMPARE(direction.position(), position);
        QCOMPARE(direction.eofReached(), eofReached);
    }

    using L = QStringList;

private Q_SLOTS:
    // libmpv turns backward only off the first picture, with its decoder queue opened first.
    void turning_data()
    {
        addColumns();
        const L turned{"queue open", "play-dir backward"};
        QTest::newRow("backward from the middle, paused") << L{"core at 2", "backward"} << turned << 2.0 << false;
        QTest::newRow("backward from the middle, playing")
            << L{"core at 2", "core playing", "backward"} << turned << 2.0 << false;
        QTest::newRow("forward again holds the queue")
            << L{"core at 2", "backward", "forward"} << turned + L{"queue held", "play-dir forward"} << 2.0 << false;
        QTest::newRow("backward twice turns once")
            << L{"core at 2", "backward", "backward"} << turned << 2.0 << false;
        QTest::newRow("forward while forward does nothing") << L{"core at 2", "forward"} << L{} << 2.0 << false;
        QTest::newRow("from the end") << L{"core at 4", "core at eof", "backward"} << turned << 4.0 << true;
        QTest::newRow("from the end, then play")
            << L{"core at 4", "core at eof", "backward", "play"} << turned + L{"play"} << 4.0 << true;
        // At the first picture libmpv stays forward, and there is nothing to play backward.
        QTest::newRow("at the first picture libmpv stays forward") << L{"backward"} << L{} << 0.0 << true;
        QTest::newRow("still inside the first picture") << L{"core at 0.039", "backward"} << L{} << 0.039 << true;
        QTest::newRow("the second picture turns") << L{"core at 0.04", "backward"} << turned << 0.04 << false;
        QTest::newRow("the second picture at 30 fps turns")
            << L{"core fps 30", "core at 0.034", "backward"} << turned << 0.034 << false;
        QTest::newRow("no rate given counts 25 a second")
            << L{"core fps 0", "core at 0.039", "backward"} << L{} << 0.039 << true;
        QTest::newRow("at the first picture while playing: the end")
            << L{"core playing", "backward"} << L{"pause", "end reached"} << 0.0 << true;
        QTest::newRow("play at the first picture: the end")
            << L{"backward", "play"} << L{"pause", "end reached"} << 0.0 << true;
        QTest::newRow("pause at the first picture just pauses") << L{"backward", "pause"} << L{"pause"} << 0.0 << true;
        // Off the first picture, libmpv turns when asked to play.
        QTest::newRow("a frame step off the first picture, then play")
            << L{"backward", "step", "core at 0.04", "play"} << L{"frame-step"} + turned + L{"play"} << 0.04 << false;
        QTest::newRow("a seek off the first picture turns once it lands")
            << L{"backward", "seek 2", "seek lands"} << L{"seek 2 exact"} + turned << 2.0 << false;
        QTest::newRow("to the end from the first picture turns once there")
            << L{"backward", "seek end", "seek lands"} << L{"seek end"} + turned << 4.0 << false;
        // A back step is a seek of libmpv's own: off the first picture, libmpv still turns on play.
        QTest::newRow("a back step while held at the first picture does not turn")
            << L{"backward", "step", "step", "core at 0.08", "back step", "seek starts", "core at 0.04", "restarts"}
            << L{"frame-step", "frame-step", "frame-back-step"} << 0.04 << false;
        QTest::newRow("libmpv's own seek for a turn changes nothing")
            << L{"core at 2", "backward", "seek starts", "restarts"} << turned << 2.0 << false;
    }
    void turning() { runScript(); }

    // Play asked for while libmpv waits for a seek to land before it can turn.
    void playWhileATurnWaits_data()
    {
        addColumns();
        QTest::newRow("waits paused for the seek")
            << L{"backward", "seek 2", "play"} << L{"seek 2 exact", "pause"} << 2.0 << false;
        QTest::newRow("plays once the seek landed and libmpv turned")
            << L{"backward", "seek 2", "play", "seek lands"}
            << L{"seek 2 exact", "pause", "queue open", "play-dir backward", "play"} << 2.0 << false;
        QTest::newRow("pause meanwhile: turns but stays paused")
            << L{"backward", "seek 2", "play", "pause", "seek lands"}
            << L{"seek 2 exact", "pause", "pause", "queue open", "play-dir backward"} << 2.0 << false;
        QTest::newRow("a restart before the seek started is not the landing")
            << L{"backward", "seek 2", "play", "restarts"} << L{"seek 2 exact", "pause"} << 2.0 << false;
        QTest::newRow("waiting for a seek to the first picture: the end")
            << L{"backward", "seek 0", "play"} << L{"seek 0 exact", "pause", "end reached"} << 0.0 << true;
        QTest::newRow("the turn asked while playing forward at the first picture waits for the seek")
            << L{"core playing", "seek 2", "backward"} << L{"seek 2 exact", "pause"} << 2.0 << false;
        QTest::newRow("... and plays once turned")
            << L{"core playing", "seek 2", "backward", "seek lands"}
            << L{"seek 2 exact", "pause", "queue open", "play-dir backward", "play"} << 2.0 << false;
    }
    void playWhileATurnWaits() { runScript(); }

    // Seeks while a turn waits, and seeks that take the picture to the first one while backward.
    void seeking_data()
    {
        addColumns();
        const L turned{"queue open", "play-dir backward"};
        const L turnedForward{"queue held", "play-dir forward"};
        QTest::newRow("a second seek while the turn waits: the turn follows the last")
            << L{"backward", "seek 2", "seek 3", "seek lands"} << L{"seek 2 exact", "seek 3 exact"} + turned << 3.0
            << false;
        QTest::newRow("back to the first picture while the turn waits: no turn")
            << L{"backward", "seek 2", "seek 0", "seek lands"} << L{"seek 2 exact", "seek 0 exact"} << 0.0 << true;
        // libmpv's seek for the turn replaces the one queued: Reelview's is asked again, exact.
        QTest::newRow("backward while a seek is under way asks for it again")
            << L{"core at 2", "seek 3", "backward"} << L{"seek 3 exact"} + turned + L{"seek 3 exact"} << 3.0 << false;
        QTest::newRow("a keyframe seek is asked again exact")
            << L{"core at 2", "keyframe seek 3", "backward"} << L{"seek 3 keyframe"} + turned + L{"seek 3 exact"} << 3.0
            << false;
        QTest::newRow("backward in the middle, a seek stays backward")
            << L{"core at 2", "core playing", "backward", "seek 1"} << turned + L{"seek 1 exact"} << 1.0 << false;
        QTest::newRow("backward, to the end")
            << L{"core at 2", "backward", "seek end"} << turned + L{"seek end"} << 4.0 << false;
        // Backward, a seek to the first picture turns libmpv forward before it lands there.
        QTest::newRow("to the first picture while playing backward: the end, reported later")
            << L{"core at 2", "core playing", "backward", "seek 0"}
            << turned + turnedForward + L{"seek 0 exact", "pause", "end reached"} << 0.0 << true;
        QTest::newRow("to the first picture, paused backward")
            << L{"core at 2", "backward", "seek 0"} << turned + turnedForward + L{"seek 0 exact"} << 0.0 << true;
        QTest::newRow("a keyframe seek into the first picture, playing backward")
            << L{"core at 2", "core playing", "backward", "keyframe seek 0.02"}
            << turned + turnedForward + L{"seek 0.02 keyframe", "pause", "end reached"} << 0.02 << true;
        QTest::newRow("to the first picture backward, then play: the end again")
            << L{"core at 2", "backward", "seek 0", "seek lands", "play"}
            << turned + turnedForward + L{"seek 0 exact", "pause", "end reached"} << 0.0 << true;
        // libmpv's turn would seek to the target still under way, the first picture.
        QTest::newRow("away again before the seek to the first picture landed: the turn waits")
            << L{"core at 2", "backward", "seek 0", "seek 2"}
            << turned + turnedForward + L{"seek 0 exact", "seek 2 exact"} << 2.0 << false;
        QTest::newRow("... and turns once it landed")
            << L{"core at 2", "backward", "seek 0", "seek 2", "seek lands"}
            << turned + turnedForward + L{"seek 0 exact", "seek 2 exact"} + turned << 2.0 << false;
        QTest::newRow("to the first picture backward, then away again turns back")
            << L{"core at 2", "backward", "seek 0", "seek lands", "seek 1", "seek lands"}
            << turned + turnedForward + L{"seek 0 exact", "seek 1 exact"} + turned << 1.0 << false;
    }
    void seeking() { runScript(); }

    // One picture later or earlier in time whatever the direction: libmpv steps in its direction
    // of play; behind a seek still under way the step is a seek from its target.
    void frameSteps_data()
    {
        addColumns();
        const L turned{"queue open", "play-dir backward"};
        QTest::newRow("later, forward") << L{"core at 2", "step"} << L{"frame-step"} << 2.0 << false;
        QTest::newRow("earlier, forward") << L{"core at 2", "back step"} << L{"frame-back-step"} << 2.0 << false;
        QTest::newRow("later, backward") << L{"core at 2", "backward", "step"} << turned + L{"frame-back-step"} << 2.0
                                         << false;
        QTest::newRow("earlier, backward") << L{"core at 2", "backward", "back step"} << turned + L{"frame-step"} << 2.0
                                           << false;
        QTest::newRow("later, backward held at the first picture") << L{"backward", "step"} << L{"frame-step"} << 0.0
                                                                   << true;
        QTest::newRow("later behind a seek") << L{"core at 1", "seek 2", "step"} << L{"seek 2 exact", "seek 2.04 exact"}
                                             << 2.04 << false;
        QTest::newRow("earlier behind a seek, 30 fps")
            << L{"core fps 30", "core at 1", "seek 2", "back step"} << L{"seek 2 exact", "seek 1.96667 exact"}
            << 2 - 1.0 / 30 << false;
        QTest::newRow("earlier behind a seek to the start stays at the start")
            << L{"core at 1", "seek 0", "back step"} << L{"seek 0 exact", "seek 0 exact"} << 0.0 << false;
        QTest::newRow("later behind a seek, backward")
            << L{"core at 2", "backward", "seek 1", "step"} << turned + L{"seek 1 exact", "seek 1.04 exact"} << 1.04
            << false;
        QTest::newRow("two steps behind a seek add up")
            << L{"core at 1", "seek 2", "step", "step"} << L{"seek 2 exact", "seek 2.04 exact", "seek 2.08 exact"}
            << 2.08 << false;
        QTest::newRow("once the seek landed, libmpv steps")
            << L{"core at 1", "seek 2", "seek lands", "step"} << L{"seek 2 exact", "frame-step"} << 2.0 << false;
    }
    void frameSteps() { runScript(); }

    // libmpv gives backward play of a file up: turned forward and paused, the queue held, said
    // once; from then on the file plays forward only.
    void backwardGivenUp_data()
    {
        addColumns();
        const L turned{"queue open", "play-dir backward"};
        const L givenUp{"queue held", "play-dir forward", "pause", "backward unavailable"};
        QTest::newRow("while playing backward") << L{"core at 2", "core playing", "backward", "gives backward up"}
                                                << turned + givenUp << 2.0 << false;
        QTest::newRow("said once")
            << L{"core at 2", "core playing", "backward", "gives backward up", "gives backward up"} << turned + givenUp
            << 2.0 << false;
        QTest::newRow("a seek under way is no longer waited for")
            << L{"core at 2", "core playing", "backward", "seek 1", "gives backward up"}
            << turned + L{"seek 1 exact"} + givenUp << 2.0 << false;
        QTest::newRow("while a turn waits: no turn and no play afterwards")
            << L{"backward", "seek 2", "play", "gives backward up", "seek lands"}
            << L{"seek 2 exact", "pause"} + givenUp << 2.0 << false;
        QTest::newRow("while playing forward: only said")
            << L{"core at 1", "core playing", "gives backward up"} << L{"backward unavailable"} << 1.0 << false;
        QTest::newRow("backward afterwards is ignored")
            << L{"core at 2", "gives backward up", "backward", "play"} << L{"backward unavailable", "play"} << 2.0
            << false;
        QTest::newRow("after backward was given up, steps and seeks are forward")
            << L{"core at 2", "backward", "gives backward up", "backward", "step", "seek 0", "seek lands", "play"}
            << turned + givenUp + L{"frame-step", "seek 0 exact", "play"} << 0.0 << false;
    }
    void backwardGivenUp() { runScript(); }

    // The position is the target of a seek until it has landed; the end, in the direction asked.
    void whileASeekIsUnderWay_data()
    {
        addColumns();
        QTest::newRow("the target until it lands") << L{"core at 1", "seek 3"} << L{"seek 3 exact"} << 3.0 << false;
        QTest::newRow("started, not landed") << L{"core at 1", "seek 3", "seek starts", "core at 2.5"}
                                             << L{"seek 3 exact"} << 3.0 << false;
        QTest::newRow("a restart before it started leaves the target")
            << L{"core at 1", "seek 3", "restarts", "core at 2.5"} << L{"seek 3 exact"} << 3.0 << false;
        QTest::newRow("landed: libmpv's time") << L{"core at 1", "seek 3", "seek starts", "core at 2.96", "restarts"}
                                               << L{"seek 3 exact"} << 2.96 << false;
        QTest::newRow("a restart left from the seek before leaves the new target")
            << L{"core at 1", "seek 3", "seek lands", "core at 3.5", "seek 2", "restarts"}
            << L{"seek 3 exact", "seek 2 exact"} << 2.0 << false;
        QTest::newRow("to the end: its length") << L{"core at 1", "seek end"} << L{"seek end"} << 4.0 << false;
        // Not held at the first picture, the end is libmpv's own flag, whatever seek is under way.
        QTest::newRow("forward at the end, a seek away: libmpv's flag")
            << L{"core at 4", "core at eof", "seek 1"} << L{"seek 1 exact"} << 1.0 << true;
        // Held at the first picture, the end follows the seek's target.
        QTest::newRow("held backward, a seek away is not the end")
            << L{"backward", "seek 2"} << L{"seek 2 exact"} << 2.0 << false;
        QTest::newRow("held backward, a seek to the first picture is the end")
            << L{"core at 2", "backward", "seek 0"} << L{"queue open", "play-dir backward", "queue held",
                                                        "play-dir forward", "seek 0 exact"}
            << 0.0 << true;
    }
    void whileASeekIsUnderWay() { runScript(); }
};

QTEST_APPLESS_MAIN(TestPlayDirection)
#include "tst_playdirection.moc"
