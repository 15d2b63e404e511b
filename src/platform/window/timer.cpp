#include "platform/window/timer.h"

#include "platform/process/exception.h"

namespace Platform {

Timer::Timer(QObject *parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::fire);
}

void Timer::setMode(int mode)
{
    mode_ = mode;
    apply();
}

void Timer::setPeriod(int milliseconds)
{
    period_ = milliseconds;
    apply();
}

void Timer::fire()
{
    // A fire-once timer has done its work once it fires, whoever made it fire.
    if (mode_ == ModeSingle) {
        mode_ = ModeOff;
        timer_.stop();
    }
    if (action)
        runGuarded([this] { action(*this); });
}

void Timer::apply()
{
    timer_.stop();
    if (mode_ == ModeSingle || mode_ == ModeMultiple) {
        timer_.setSingleShot(mode_ == ModeSingle);
        timer_.start(period_);
    }
}

} // namespace Platform
