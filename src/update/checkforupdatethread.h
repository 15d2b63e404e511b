#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

// The update check's worker: one request to the maker's server, one test on the reply, at most
// one notice.
//
// Thread contract: made on the UI thread, which copies everything the worker will read (name,
// version, host, the notice's text) into it; Run() hands a copy to a new detached thread, which
// touches nothing else of Reelview's. The notice handler is called on that thread.
class CheckForUpdateThread {
public:
    // What one run asks and with what it tests the reply.
    struct Settings {
        QString applicationName;
        QString versionText;
        // host, or host:port, without scheme or path.
        QString host;
        std::chrono::milliseconds timeout{std::chrono::seconds(10)};
    };
    // The running Reelview's name and version, the maker's host, 10 s.
    static Settings defaultSettings();

    CheckForUpdateThread();
    explicit CheckForUpdateThread(Settings settings);

    // Where a due notice goes, on the worker thread; without one a due notice is dropped.
    void setNoticeHandler(std::function<void(const QString &notice)> handler);
    // Called on the worker thread as the run ends, after the notice handler when a notice was due.
    void setEndHandler(std::function<void(bool noticeDue)> handler);

    // Starts Event_Run on a new thread and returns at once; nobody keeps or joins the thread.
    // Throws std::system_error when no thread can be started; an exception inside the run ends
    // the run and nothing else.
    void Run() const;
    // The worker's body. Blocks until the reply ends or the time-out strikes.
    void Event_Run() const;

    // "Update notification", a blank line and two lines of text, separated by CR; the
    // current language's translation when there is one.
    static QString NewVersionAvailableMessage();
    // "/" + the name without blanks, lower-cased, + "/version.txt".
    static QString requestPath(const QString &applicationName);
    // The page names the application and not the running version (plain substring tests on
    // the bytes as received; the name is compared case-sensitively).
    static bool noticeDue(const QByteArray &page, const QString &applicationName, const QString &versionText);
    // The message with its first "%APPLICATIONNAME%" replaced by the name.
    static QString noticeText(QString message, const QString &applicationName);

private:
    Settings settings_;
    QString message_;
    std::function<void(const QString &)> noticeHandler_;
    std::function<void(bool)> endHandler_;
};
