#include "platform/window/timer.h"

#include "platform/process/exception.h"

namespace Platform {

Timer::Timer(QObject *parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (mode_ == ModeSingle)
            mode_ = ModeOff;
        fire();
    });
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
