#include "platform/window/services.h"

#include "platform/process/appidentity.h"
#include "platform/process/exception.h"
#include "platform/process/localisation.h"
#include "platform/process/usermessage.h"
#include "platform/window/pointerwatcher.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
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

// The window a modal box or dialog stands over: the active one, unless it closes by itself (the
// About window fades out and is deleted, and would take a box with it); then another one shown.
QWidget *dialogParent()
{
    const auto staysOpen = [](const QWidget *w) { return !w->testAttribute(Qt::WA_DeleteOnClose); };
    if (QWidget *w = QApplication::activeWindow(); w && staysOpen(w))
        return w;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w->isVisible() && w->isWindow() && !w->inherits("QMenu") && staysOpen(w))
            return w;
    return nullptr;
}

// The desktop's opener, watched: QDesktopServices::openUrl only says whether it could start
// xdg-open, and xdg-open is what says there is no browser (status 3, on the standard error
// stream). Where xdg-open is missing Qt chooses, and only its answer counts.
void openInBrowser(const QUrl &url, std::function<void()> failed)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const auto report = [failed] {
        // Told once the opener's own event has returned, and not while quitting.
        if (failed && !QCoreApplication::closingDown())
            QMetaObject::invokeMethod(qApp, [failed] { runGuarded(failed); }, Qt::QueuedConnection);
    };
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            report();
        return;
    }
    // Owned by the application; a browser it starts stays when Reelview quits, as it reads and
    // writes nothing through Reelview.
    auto *process = new QProcess(qApp);
    process->setProgram(opener);
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, [process, report](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            report();
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        report();
    });
    process->start();
}

QPoint watchedPointerPosition()
{
    PointerWatcher *watcher = PointerWatcher::instance();
    return watcher ? watcher->position() : QCursor::pos();
}

void hidePointerUntilNextMove()
{
    // Without the watcher no move would give the pointer back.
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
        // On the heap and guarded: should its window go after all, the box goes with it.
        QPointer<QMessageBox> box = new QMessageBox(dialogParent());
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowTitle(applicationName());
        box->setIcon(QMessageBox::NoIcon);
        box->setText(text);
        box->setTextFormat(Qt::PlainText);
        box->setStandardButtons(QMessageBox::Ok);
        box->exec();
    };
    beep = [] { QApplication::beep(); };
    bringToFront = [] {
        if (QWidget *w = activeTopLevel()) {
            w->raise();
            w->activateWindow();
        }
    };
    openFileDialog = [](const QStringList &nameFilters, const QString &startFolder) -> std::optional<QString> {
        QFileDialog dialog(dialogParent());
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters(nameFilters);
        // The person's home folder, not the folder Reelview happened to be started from, when
        // there is no folder yet or it was removed since the movie was opened.
        dialog.setDirectory(!startFolder.isEmpty() && QFileInfo(startFolder).isDir() ? startFolder : QDir::homePath());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    };
    showUrl = [](const QString &address, std::function<void()> failed) {
        openInBrowser(QUrl::fromUserInput(address), std::move(failed));
    };
    pointerPosition = &watchedPointerPosition;
    pointerFollowed = [] {
        const PointerWatcher *watcher = PointerWatcher::instance();
        return watcher && watcher->follows();
    };
    obscureCursor = &hidePointerUntilNextMove;
    frontmost = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
}

void showWebPage(const QString &address)
{
    Services::instance().showUrl(address, [address] { displayMessage(WebPageNotOpenedMessage(address)); });
}

QString WebPageNotOpenedMessage(const QString &address)
{
    //% "The web page \"%ADDRESS%\" could not be opened in a web browser."
    QString message = localizedText(QT_TRID_NOOP("Services.WebPageNotOpenedMessage"),
                                    QStringLiteral("The web page \"%ADDRESS%\" could not be opened in a web browser."));
    const qsizetype at = message.indexOf(QStringLiteral("%ADDRESS%"));
    if (at >= 0)
        message.replace(at, 9, QUrl::fromUserInput(address).toString());
    return message;
}

} // namespace Platform
