#include "platform/window/pointerwatcher.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace Platform {

namespace {

// A guarded pointer: the watcher goes with its application object, and the next application
// object installs its own.
QPointer<PointerWatcher> &installedWatcher()
{
    static QPointer<PointerWatcher> watcher;
    return watcher;
}

} // namespace

PointerWatcher::PointerWatcher(QObject *parent) : QObject(parent) {}

void PointerWatcher::install(QCoreApplication &app)
{
    auto *watcher = new PointerWatcher(&app);
    app.installEventFilter(watcher);
    installedWatcher() = watcher;
}

PointerWatcher *PointerWatcher::instance()
{
    return installedWatcher();
}

QPoint PointerWatcher::position()
{
    if (!known_) {
        position_ = QCursor::pos();
        // Over a window of Reelview's (it came there before anything was seen here, so its
        // entering went unseen): its moves come here from now on.
        known_ = overReelview();
    }
    return position_;
}

bool PointerWatcher::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::BlankCursor)
            QGuiApplication::restoreOverrideCursor();
        seen(event);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Enter:
    case QEvent::Wheel:
        seen(event);
        break;
    case QEvent::Leave:
        // The pointer left one of Reelview's windows (a widget's leave is not the window's);
        // when it went to another of them, that one's enter or moves come next.
        if (watched->isWindowType())
            known_ = false;
        break;
    default:
        break;
    }
    return false;
}

bool PointerWatcher::overReelview()
{
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget *w) { return w->isVisible() && w->underMouse(); });
}

void PointerWatcher::seen(QEvent *event)
{
    if (!event->isSinglePointEvent())
        return;
    position_ = static_cast<QSinglePointEvent *>(event)->globalPosition().toPoint();
    known_ = true;
}

} // namespace Platform
