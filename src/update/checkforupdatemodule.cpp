#include "update/checkforupdatemodule.h"

#include "prefs/preferencesmodule.h"
#include "update/checkforupdatethread.h"
#include "update/updatelog.h"

#include <QMetaObject>
#include <QObject>

#include <memory>
#include <mutex>
#include <system_error>

namespace CheckForUpdateModule {

namespace {

// The one hand-off between threads. The worker posts under the lock only while a receiver is
// set, and the UI thread clears the receiver under the same lock before it goes away, so a post
// can never race the receiver's destruction. The worker holds its own reference: the gate
// outlives the module's statics when a check is still running at exit.
struct NoticeGate {
    std::mutex mutex;
    QObject *receiver = nullptr;
    std::function<void(const QString &)> show;
    QMetaObject::Connection destroyedConnection;

    void post(const QString &notice, const std::shared_ptr<NoticeGate> &self)
    {
        const std::lock_guard lock(mutex);
        if (!receiver)
            return;
        QObject *target = receiver;
        QMetaObject::invokeMethod(
            target,
            [self, target, notice] {
                // Runs on the receiver's thread: the receiver may have been replaced or
                // cleared since the post.
                std::function<void(const QString &)> current;
                {
                    const std::lock_guard lock(self->mutex);
                    if (self->receiver != target)
                        return;
                    current = self->show;
                }
                if (current)
                    current(notice);
            },
            Qt::QueuedConnection);
    }

    // The run's end, as a debug line written on the receiver's thread after the notice's own
    // call: the worker logs nothing itself, since the logging category may be gone by the time
    // a slow reply comes in while Reelview quits.
    void logEnd(bool noticeDue)
    {
        const std::lock_guard lock(mutex);
        if (receiver)
            QMetaObject::invokeMethod(
                receiver, [noticeDue] { qCDebug(lcUpdate) << "the update check has ended; notice due:" << noticeDue; },
                Qt::QueuedConnection);
    }
};

std::shared_ptr<NoticeGate> &gate()
{
    static auto instance = std::make_shared<NoticeGate>();
    return instance;
}

struct ServerOverride {
    QString address;
    std::chrono::milliseconds timeout{std::chrono::seconds(10)};
};

ServerOverride &serverOverride()
{
    static ServerOverride instance;
    return instance;
}

} // namespace

void checkForUpdate()
{
    if (!PreferencesModule::checkForUpdate_) {
        qCDebug(lcUpdate) << "the update check is off";
        return;
    }
    CheckForUpdateThread::Settings settings = CheckForUpdateThread::defaultSettings();
    if (!serverOverride().address.isEmpty()) {
        settings.host = serverOverride().address;
        settings.timeout = serverOverride().timeout;
    }
    CheckForUpdateThread thread(settings);
    thread.setNoticeHandler([gate = gate()](const QString &notice) { gate->post(notice, gate); });
    if (lcUpdate().isDebugEnabled())
        thread.setEndHandler([gate = gate()](bool noticeDue) { gate->logEnd(noticeDue); });
    try {
        thread.Run();
    } catch (const std::system_error &) {
        // No thread to be had: the check is skipped as if the server were unreachable, rather
        // than cutting the launch short before the movie window opens.
    }
}

void setNoticeReceiver(QObject *receiver, std::function<void(const QString &)> show)
{
    const std::shared_ptr<NoticeGate> current = gate();
    QObject::disconnect(current->destroyedConnection);
    {
        const std::lock_guard lock(current->mutex);
        current->receiver = receiver;
        current->show = receiver ? std::move(show) : nullptr;
    }
    if (receiver) {
        // Emitted on the receiver's thread as it is destroyed, before its pending calls go.
        current->destroyedConnection = QObject::connect(receiver, &QObject::destroyed, [current, receiver] {
            const std::lock_guard lock(current->mutex);
            if (current->receiver == receiver) {
                current->receiver = nullptr;
                current->show = nullptr;
            }
        });
    }
}

void setServerOverride(const QString &address, std::chrono::milliseconds timeout)
{
    serverOverride() = {address, address.isEmpty() ? std::chrono::milliseconds(std::chrono::seconds(10)) : timeout};
}

} // namespace CheckForUpdateModule
