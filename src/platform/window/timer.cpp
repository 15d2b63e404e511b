#include "platform/window/timer.h"

#include "platform/process/exception.h"

#include <QCoreApplication>
#include <QEvent>

namespace Platform {

Timer::Timer(QObject *parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::tick);
}

Timer::~Timer()
{
    if (resting_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

void Timer::tick()
{
    if (catchingUp_) {
        catchingUp_ = false;
        timer_.setSingleShot(false);
        timer_.start(period_);
    }
    fire();
}

void Timer::rest()
{
    if (mode_ != ModeMultiple || resting_ || !QCoreApplication::instance())
        return;
    resting_ = true;
    timer_.stop();
    QCoreApplication::instance()->installEventFilter(this);
}

void Timer::wake()
{
    if (!resting_)
        return;
    resting_ = false;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    // The next tick of the old beat: what a person sees happens when it would have without the
    // rest.
    const qint64 since = sinceTick_.isValid() ? sinceTick_.elapsed() : 0;
    const qint64 left = period_ > 0 ? period_ - since % period_ : 0;
    catchingUp_ = true;
    timer_.setSingleShot(true);
    timer_.start(static_cast<int>(left));
}

bool Timer::eventFilter(QObject *watched, QEvent *event)
{
    // A timer's own events (another timer's tick, a timer being made) wake nobody: were another
    // timer's action to change anything, that change's own events would.
    const bool timers = watched && (qobject_cast<Timer *>(watched) || qobject_cast<Timer *>(watched->parent()));
    if (resting_ && !timers)
        wake();
    return false;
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
    sinceTick_.start();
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
    if (resting_) {
        resting_ = false;
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
    }
    catchingUp_ = false;
    timer_.stop();
    if (mode_ == ModeSingle || mode_ == ModeMultiple) {
        timer_.setSingleShot(mode_ == ModeSingle);
        timer_.start(period_);
    }
}

} // namespace Platform
