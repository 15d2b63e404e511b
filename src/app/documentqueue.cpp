#include "app/documentqueue.h"

#include "platform/process/filename.h"

#include <QPointer>

#include <cstdio>
#include <memory>

DocumentQueue::DocumentQueue(Opener opener, qsizetype capacity, QObject *parent)
    : QObject(parent), opener_(std::move(opener)), capacity_(capacity)
{
    next_.setSingleShot(true);
    connect(&next_, &QTimer::timeout, this, &DocumentQueue::openNext);
}

qsizetype DocumentQueue::add(const QStringList &files)
{
    if (stopped_)
        return 0;
    const qsizetype taken = std::min(files.size(), std::max<qsizetype>(capacity_ - files_.size(), 0));
    for (qsizetype i = 0; i < taken; ++i)
        files_.enqueue(files.at(i));
    if (taken > 0 && started_ && !opening_)
        next_.start(0);
    return taken;
}

void DocumentQueue::start()
{
    started_ = true;
    if (!files_.isEmpty() && !opening_)
        next_.start(0);
}

void DocumentQueue::stop()
{
    stopped_ = true;
    next_.stop();
    for (const QString &file : std::as_const(files_))
        std::fprintf(stderr, "reelview: quitting; not opened: %s\n", qUtf8Printable(Platform::printableText(file)));
    files_.clear();
}

void DocumentQueue::openNext()
{
    if (!started_ || stopped_ || opening_ || files_.isEmpty())
        return;
    opening_ = true;
    const QString file = files_.dequeue();
    auto called = std::make_shared<bool>(false);
    const QPointer<DocumentQueue> self(this);
    opener_(file, [self, called] {
        if (*called || !self)
            return;
        *called = true;
        self->opening_ = false;
        // From the top of the loop again, never from inside the opener's own call.
        if (!self->files_.isEmpty() && !self->stopped_)
            self->next_.start(0);
    });
}
