#pragma once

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

    int mode() const { return mode_; }
    void setMode(int mode);
    int period() const { return period_; }
    void setPeriod(int milliseconds);

    std::function<void(Timer &)> action;

    // Fires the action now, as a tick would: a fire-once timer reads 0 from here on (tests drive
    // the timers' rules through it).
    void fire();

private:
    void apply();

    QTimer timer_;
    int mode_ = ModeOff;
    int period_ = 1000;
};

} // namespace Platform
