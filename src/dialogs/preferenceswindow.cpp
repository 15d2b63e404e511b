#include "dialogs/preferenceswindow.h"

#include "dialogs/captionfont.h"
#include "dialogs/checkforupdatecontainercontrol.h"
#include "dialogs/dialogslog.h"
#include "dialogs/resetpreferencescontainercontrol.h"
#include "platform/process/exception.h"
#include "platform/process/localisation.h"
#include "prefs/preferencesmodule.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

PreferencesWindow *theWindow = nullptr;

constexpr int kWidth = 320;
constexpr int kHeight = 280;

} // namespace

PreferencesWindow *PreferencesWindow::instance()
{
    if (!theWindow)
        theWindow = new PreferencesWindow;
    return theWindow;
}

PreferencesWindow *PreferencesWindow::existingInstance()
{
    return theWindow;
}

PreferencesWindow::PreferencesWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("PreferencesWindow"));
    Layout();
    CreateControls();
    // The platform's Open events, inside the accessor and before anything shows the window.
    for (QRadioButton *button : displayRadioButton_)
        Platform::runGuarded([this, button] { DisplayRadioButton_Open(*button); });
    Platform::runGuarded([this] { AutomaticPlayCheckBox_Open(*automaticPlayCheckBox_); });
    Platform::runGuarded([this] { Event_Open(); });
}

PreferencesWindow::~PreferencesWindow()
{
    if (theWindow == this)
        theWindow = nullptr;
}

void PreferencesWindow::Layout()
{
    setWindowTitle(PreferencesWindowTitle());
    // A document window of fixed size: no close box, no zoom, minimisable; created hidden.
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Placed by Reelview, not left to the window manager, so a coordinate that isn't stored
    // reads the same with or without one, and the other can be applied on its own.
    setGeometry(QRect(defaultPlace(), QSize(kWidth, kHeight)));
}

void PreferencesWindow::CreateControls()
{
    openGroupBox_ = new QGroupBox(this);
    openGroupBox_->setObjectName(QStringLiteral("OpenGroupBox"));
    openGroupBox_->setTitle(OpenGroupBoxCaption());
    Dialogs::setCaptionFont(openGroupBox_);
    openGroupBox_->setGeometry(10, 10, 300, 150);

    // The group box's controls are placed in window coordinates and live inside the box.
    const QPoint inBox = -openGroupBox_->pos();
    const QString captions[3] = {DisplayRadioButton0Caption(), DisplayRadioButton1Caption(), DisplayRadioButton2caption()};
    for (int index = 0; index < 3; ++index) {
        auto *button = new QRadioButton(openGroupBox_);
        button->setObjectName(QStringLiteral("DisplayRadioButton"));
        button->setProperty(IndexProperty, index);
        button->setText(captions[index]);
        Dialogs::setCaptionFont(button);
        button->setGeometry(QRect(20, 40 + 30 * index, 280, 20).translated(inBox));
        button->setChecked(false);
        // Every change of a button's state reaches the value; only the button now selected
        // writes it, so the value and the buttons can never disagree.
        connect(button, &QRadioButton::toggled, this,
                [this, button] { Platform::runGuarded([this, button] { DisplayRadioButton_Action(*button); }); });
        displayRadioButton_[index] = button;
    }

    automaticPlayCheckBox_ = new QCheckBox(openGroupBox_);
    automaticPlayCheckBox_->setObjectName(QStringLiteral("AutomaticPlayCheckBox"));
    automaticPlayCheckBox_->setText(AutomaticPlayCheckBoxCaption());
    Dialogs::setCaptionFont(automaticPlayCheckBox_);
    automaticPlayCheckBox_->setGeometry(QRect(20, 130, 280, 20).translated(inBox));
    automaticPlayCheckBox_->setChecked(false);
    connect(automaticPlayCheckBox_, &QCheckBox::toggled, this,
            [this] { Platform::runGuarded([this] { AutomaticPlayCheckBox_Action(*automaticPlayCheckBox_); }); });

    mainCheckForUpdate_ = new CheckForUpdateContainerControl(this);
    mainCheckForUpdate_->setObjectName(QStringLiteral("MainCheckForUpdateContainerControl"));
    mainCheckForUpdate_->place(QRect(10, 170, 300, 30));

    mainResetPreferences_ = new ResetPreferencesContainerControl(this);
    mainResetPreferences_->setObjectName(QStringLiteral("MainResetPreferencesContainerControl"));
    mainResetPreferences_->place(QRect(10, 210, 300, 30));

    okPushButton_ = new QPushButton(this);
    okPushButton_->setObjectName(QStringLiteral("OKPushButton"));
    okPushButton_->setText(OKPushButtonCaption());
    Dialogs::setCaptionFont(okPushButton_);
    okPushButton_->setGeometry(260, 250, 50, 20);
    // Drawn as the default button; Return reaches it through keyPressEvent (only a QDialog
    // would do that by itself, and a dialog is no document window).
    okPushButton_->setDefault(true);
    okPushButton_->setAutoDefault(false);
    connect(okPushButton_, &QPushButton::clicked, this,
            [this] { Platform::runGuarded([this] { OKPushButton_Action(*okPushButton_); }); });

    // The group box's buttons in order, then the box, the two panels' boxes and OK.
    QWidget *order[] = {displayRadioButton_[0], displayRadioButton_[1], displayRadioButton_[2], automaticPlayCheckBox_,
                        mainCheckForUpdate_->CheckCheckBox(), mainResetPreferences_->ResetCheckBox(), okPushButton_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QRadioButton *PreferencesWindow::DisplayRadioButton(int index) const
{
    return index >= 0 && index < 3 ? displayRadioButton_[index] : nullptr;
}

void PreferencesWindow::DisplayRadioButton_Open(QRadioButton &button)
{
    const int index = button.property(IndexProperty).toInt();
    button.setChecked(PreferencesModule::display_ == index);
}

void PreferencesWindow::DisplayRadioButton_Action(QRadioButton &button)
{
    const int index = button.property(IndexProperty).toInt();
    if (button.isChecked()) {
        PreferencesModule::display_ = index;
        qCDebug(lcDialogs) << "display mode:" << index;
    }
}

void PreferencesWindow::AutomaticPlayCheckBox_Open(QCheckBox &box)
{
    box.setChecked(PreferencesModule::automaticPlay_);
}

void PreferencesWindow::AutomaticPlayCheckBox_Action(QCheckBox &box)
{
    PreferencesModule::automaticPlay_ = box.isChecked();
}

void PreferencesWindow::OKPushButton_Action(QPushButton &)
{
    hide();
}

void PreferencesWindow::Event_Open()
{
    // Each coordinate on its own: a negative one is "not stored", 0 is a stored one.
    if (PreferencesModule::preferencesWindowLeft_ >= 0)
        setLeft(PreferencesModule::preferencesWindowLeft_);
    if (PreferencesModule::preferencesWindowTop_ >= 0)
        setTop(PreferencesModule::preferencesWindowTop_);
}

void PreferencesWindow::Event_Moved()
{
    PreferencesModule::preferencesWindowLeft_ = left();
    PreferencesModule::preferencesWindowTop_ = top();
    qCDebug(lcDialogs) << "Preferences window moved to" << left() << top();
}

QPoint PreferencesWindow::defaultPlace()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    QRect r(0, 0, kWidth, kHeight);
    if (screen)
        r.moveCenter(screen->availableGeometry().center());
    return r.topLeft();
}

void PreferencesWindow::setLeft(int left)
{
    setGeometry(QRect(QPoint(left, top()), size()));
}

void PreferencesWindow::setTop(int top)
{
    setGeometry(QRect(QPoint(left(), top), size()));
}

void PreferencesWindow::showModeless()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void PreferencesWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Every move of the shown window stores where it really stands: a person dragging it, the
    // window manager keeping it on the screen (also as it shows it). Qt's report, at the first
    // show, of where Reelview put the hidden window is no move.
    if (isVisible())
        Platform::runGuarded([this] { Event_Moved(); });
}

void PreferencesWindow::closeEvent(QCloseEvent *event)
{
    if (!event->spontaneous()) {
        // Qt closing every window while the application quits: let it.
        QWidget::closeEvent(event);
        return;
    }
    // The window manager's close (Alt+F4, a taskbar's menu) counts as OK: the window hides and
    // stays, with its values, for the next Preferences command.
    event->ignore();
    Platform::runGuarded([this] { OKPushButton_Action(*okPushButton_); });
}

void PreferencesWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys the focused control leaves alone arrive here. Return presses the default button;
    // Escape does nothing, as there is no cancel button.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        okPushButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString PreferencesWindow::PreferencesWindowTitle()
{
    //% "Preferences"
    return Platform::localizedText(QT_TRID_NOOP("PreferencesWindow.PreferencesWindowTitle"),
                                   QStringLiteral("Preferences"));
}

QString PreferencesWindow::OpenGroupBoxCaption()
{
    //% "At movie opening"
    return Platform::localizedText(QT_TRID_NOOP("PreferencesWindow.OpenGroupBoxCaption"),
                                   QStringLiteral("At movie opening"));
}

QString PreferencesWindow::DisplayRadioButton0Caption()
{
    //% "Full screen without proportions."
    return Platform::localizedText(QT_TRID_NOOP("PreferencesWindow.DisplayRadioButton0Caption"),
                                   QStringLiteral("Full screen without proportions."));
}

QString PreferencesWindow::DisplayRadioButton1Caption()
{
    //% "Full screen with proportions."
    return Platform::localizedText(QT_TRID_NOOP("PreferencesWindow.DisplayRadioButton1Caption"),
                                   QStringLiteral("Full screen with proportions."));
}

QString PreferencesWindow::DisplayRadioButton2caption()
{
    //% "Window with proportions."
    return Platform::localizedText(QT_TRID_NOOP("PreferencesWindow.DisplayRadioButton2caption"),
                                   QStringLiteral("Window with proportions."));
}

QString PreferencesWindow::OKPushButtonCaption()
{
    //% "OK"
    return Platform::localizedText(QT_TRID_NOOP("PreferencesWindow.OKPushButtonCaption"), QStringLiteral("OK"));
}

QString PreferencesWindow::AutomaticPlayCheckBoxCaption()
{
    //% "Play automatically."
    return Platform::localizedText(QT_TRID_NOOP("PreferencesWindow.AutomaticPlayCheckBoxCaption"),
                                   QStringLiteral("Play automatically."));
}
