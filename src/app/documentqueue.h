#pragma once

#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

// The documents waiting to be opened (the command line's files, then those handed over by later
// launches, in order of arrival), opened one at a time. A file is opened from a call of its own
// from the event loop, never from inside another call (a hand-over's socket handler), and only
// after the previous one has finished: opened, or its message dismissed.
class DocumentQueue : public QObject {
    Q_OBJECT
public:
    // Opens one file and calls `finished` once when it is done with it, before returning or later.
    using Opener = std::function<void(const QString &file, const std::function<void()> &finished)>;

    // At most `capacity` files wait; more are refused (a burst of launches can't pile up without end).
    explicit DocumentQueue(Opener opener, qsizetype capacity = 64, QObject *parent = nullptr);

    // Adds the files in order; answers how many it took, from the first. None once stopped.
    qsizetype add(const QStringList &files);
    // Files wait until start: the application's Open event comes before any document.
    void start();
    // Reelview quits: the files still waiting are dropped (named on the standard error stream)
    // and none is taken any more.
    void stop();

    qsizetype waiting() const { return files_.size(); }

private:
    void openNext();

    Opener opener_;
    qsizetype capacity_;
    QQueue<QString> files_;
    QTimer next_;
    bool started_ = false;
    bool stopped_ = false;
    bool opening_ = false;
};
