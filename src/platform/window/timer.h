#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace Platform {

// A timer as Reelview's windows use it: a period in milliseconds and a mode that starts or
// stops it (0 off, 1 fire once, 2 fire repeatedly). A fire-once timer reads mode 1 until it has
// fired, then 0. The action runs guarded: an exception in it is reported, the timer goes on.
class Timer : public QObject {
    Q_OBJECT
public:
    enum Mode { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    int mode() const { return mode_; }
    void setMode(int mode);
    int period() const { return period_; }
    void setPeriod(int milliseconds);

    std::function<void(Timer &)> action;

    // Fires the action now, as a tick would: a fire-once timer reads 0 from here on (tests drive
    // the timers' rules through it).
    void fire();

    // For an action that has found nothing new to do and would find nothing new until something
    // happens in the application: a repeating timer stops waking the program until the UI thread
    // gets any event but a timer's tick (input, a window's change, another timer's work, a message
    // from another thread), then ticks again on its old beat, as if it had ticked all along. A
    // paused movie then costs no wake-ups ten times a second. Only the action knows whether what
    // it reads can change without an event: it alone asks to rest. Other modes ignore it.
    void rest();
    bool isResting() const { return resting_; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void tick();
    void wake();

    QTimer timer_{this};
    int mode_ = ModeOff;
    int period_ = 1000;
    // Since the last tick: a timer woken from rest waits for the next tick of its old beat.
    QElapsedTimer sinceTick_;
    bool resting_ = false;
    // The timer woken from rest waits out the rest of a period once, then ticks every period.
    bool catchingUp_ = false;
};

} // namespace Platform
