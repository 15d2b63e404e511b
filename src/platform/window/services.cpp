#include "platform/window/services.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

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

// Gives the pointer back with the first mouse move after it was hidden; watches every event of
// the application, so the move counts wherever the pointer is.
class PointerRestorer : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove) {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            if (cursor && cursor->shape() == Qt::BlankCursor)
                QGuiApplication::restoreOverrideCursor();
        }
        return false;
    }
};

void hidePointerUntilNextMove()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    static PointerRestorer *restorer = [app] {
        auto *filter = new PointerRestorer;
        filter->setParent(app);
        app->installEventFilter(filter);
        return filter;
    }();
    Q_UNUSED(restorer);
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
        box.setWindowTitle(QGuiApplication::applicationDisplayName());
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
        // A folder removed since the movie was opened would leave the dialog nowhere.
        if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir())
            dialog.setDirectory(startFolder);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    };
    showUrl = [](const QString &address) { QDesktopServices::openUrl(QUrl::fromUserInput(address)); };
    pointerPosition = [] { return QCursor::pos(); };
    obscureCursor = &hidePointerUntilNextMove;
    frontmost = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
}

} // namespace Platform
