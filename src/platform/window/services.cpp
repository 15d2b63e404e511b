#include "platform/window/services.h"

#include "platform/process/appidentity.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QMouseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace Platform {

namespace {

QWidget *activeTopLevel()
{
    if (QWidget *w = QApplication::activeWindow())
        return w;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w->isVisible() && w->isWindow() && !w->inherits("QMenu"))
            return w;
    return nullptr;
}

// Watches every event of the application. It gives the pointer back with the first mouse move
// after it was hidden, wherever the pointer is, and keeps where the pointer was last seen: the
// movie window's timers ask ten times a second, and asking the X server is a round trip that
// wakes it and Reelview each time. While the pointer is over one of Reelview's windows every
// move reaches the application; once it has left them, where it is is asked each time, as its
// moves reach Reelview no more.
class PointerWatcher : public QObject {
public:
    // Installed on first use: the application must exist.
    static PointerWatcher *instance()
    {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app)
            return nullptr;
        static PointerWatcher *watcher = [app] {
            auto *filter = new PointerWatcher;
            filter->setParent(app);
            app->installEventFilter(filter);
            return filter;
        }();
        return watcher;
    }

    QPoint position()
    {
        if (!known_) {
            position_ = QCursor::pos();
            // Over a window of Reelview's (it came there before this filter was installed, so
            // its entering went unseen): its moves come here from now on.
            known_ = overReelview();
        }
        return position_;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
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

private:
    // Whether the pointer is over one of Reelview's windows: Qt marks the window under the
    // pointer from the window system's enter and leave events.
    static bool overReelview()
    {
        const auto windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(),
                           [](const QWidget *w) { return w->isVisible() && w->underMouse(); });
    }

    void seen(QEvent *event)
    {
        if (!event->isSinglePointEvent())
            return;
        position_ = static_cast<QSinglePointEvent *>(event)->globalPosition().toPoint();
        known_ = true;
    }

    QPoint position_;
    // Whether position_ follows the pointer: it is over one of Reelview's windows, whose events
    // bring every move here.
    bool known_ = false;
};

QPoint watchedPointerPosition()
{
    PointerWatcher *watcher = PointerWatcher::instance();
    return watcher ? watcher->position() : QCursor::pos();
}

void hidePointerUntilNextMove()
{
    if (!PointerWatcher::instance())
        return;
    if (!QGuiApplication::overrideCursor())
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

} // namespace

Services &Services::instance()
{
    static Services services = [] {
        Services s;
        s.reset();
        return s;
    }();
    return services;
}

void Services::reset()
{
    messageBox = [](const QString &text) {
        QMessageBox box(activeTopLevel());
        box.setWindowTitle(applicationName());
        box.setIcon(QMessageBox::NoIcon);
        box.setText(text);
        box.setTextFormat(Qt::PlainText);
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
    };
    beep = [] { QApplication::beep(); };
    bringToFront = [] {
        if (QWidget *w = activeTopLevel()) {
            w->raise();
            w->activateWindow();
        }
    };
    openFileDialog = [](const QStringList &nameFilters, const QString &startFolder) -> std::optional<QString> {
        QFileDialog dialog(activeTopLevel());
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(nameFilters);
        // The person's home folder, not the folder Reelview happened to be started from, when
        // there is no folder yet or it was removed since the movie was opened.
        dialog.setDirectory(!startFolder.isEmpty() && QFileInfo(startFolder).isDir() ? startFolder : QDir::homePath());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    };
    showUrl = [](const QString &address) { QDesktopServices::openUrl(QUrl::fromUserInput(address)); };
    pointerPosition = &watchedPointerPosition;
    obscureCursor = &hidePointerUntilNextMove;
    frontmost = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
}

} // namespace Platform
