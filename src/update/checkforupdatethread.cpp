#include "update/checkforupdatethread.h"

#include "platform/process/appidentity.h"
#include "platform/http/httpclient.h"
#include "platform/process/localisation.h"

#include <thread>

CheckForUpdateThread::Settings CheckForUpdateThread::defaultSettings()
{
    return {Platform::applicationName(), Platform::versionText(), Platform::webHost(), std::chrono::seconds(10)};
}

CheckForUpdateThread::CheckForUpdateThread() : CheckForUpdateThread(defaultSettings()) {}

CheckForUpdateThread::CheckForUpdateThread(Settings settings)
    : settings_(std::move(settings)),
      // Read here, on the UI thread: the worker never reaches into Qt's translators, which may
      // be gone by the time a slow reply comes in while Reelview quits.
      message_(NewVersionAvailableMessage())
{
}

void CheckForUpdateThread::setNoticeHandler(std::function<void(const QString &)> handler)
{
    noticeHandler_ = std::move(handler);
}

void CheckForUpdateThread::setEndHandler(std::function<void(bool)> handler)
{
    endHandler_ = std::move(handler);
}

void CheckForUpdateThread::Run() const
{
    std::thread([worker = *this] {
        // Nothing on this thread can reach the application's exception report, and an exception
        // leaving a thread ends the whole process: a failed check just ends, like an unreachable
        // server.
        try {
            worker.Event_Run();
        } catch (...) {
        }
    }).detach();
}

void CheckForUpdateThread::Event_Run() const
{
    bool due = false;
    Platform::HttpClient client;
    if (client.isValid()) {
        client.setRequestHeader("User-Agent", settings_.applicationName.toUtf8());
        const QByteArray page = client.get(settings_.host + requestPath(settings_.applicationName), settings_.timeout);
        due = noticeDue(page, settings_.applicationName, settings_.versionText);
        if (due && noticeHandler_)
            noticeHandler_(noticeText(message_, settings_.applicationName));
    }
    if (endHandler_)
        endHandler_(due);
}

QString CheckForUpdateThread::NewVersionAvailableMessage()
{
    //% "Update notification\r"
    //% "\r"
    //% "A new version of %APPLICATIONNAME% is available online.\r"
    //% "You can download it right now from our website."
    return Platform::localizedText(QT_TRID_NOOP("CheckForUpdateThread.NewVersionAvailableMessage"),
                                   QStringLiteral("Update notification\r"
                                                  "\r"
                                                  "A new version of %APPLICATIONNAME% is available online.\r"
                                                  "You can download it right now from our website."));
}

QString CheckForUpdateThread::requestPath(const QString &applicationName)
{
    QString name = applicationName;
    name.remove(u' ');
    return u'/' + name.toLower() + QStringLiteral("/version.txt");
}

bool CheckForUpdateThread::noticeDue(const QByteArray &page, const QString &applicationName, const QString &versionText)
{
    // The reply is tested as it came, with no character-set conversion: a binary or broken
    // page simply doesn't contain the texts.
    if (!page.contains(applicationName.toUtf8()))
        return false;
    return !page.contains(versionText.toUtf8());
}

QString CheckForUpdateThread::noticeText(QString message, const QString &applicationName)
{
    // No static QString here: this runs on the worker, perhaps while statics are torn down.
    const QLatin1String placeholder("%APPLICATIONNAME%");
    const qsizetype at = message.indexOf(placeholder);
    if (at >= 0)
        message.replace(at, placeholder.size(), applicationName);
    return message;
}
