#include "dialogs/aboutwindow.h"

#include "dialogs/dialogslog.h"
#include "platform/process/appidentity.h"
#include "platform/process/localisation.h"
#include "platform/window/services.h"
#include "platform/window/timer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 100;
// Transparency levels: 0 opaque, 255 invisible.
constexpr int kInvisible = 255;
constexpr int kFadeStep = 10;

// The window instance() hands out. Cleared the moment the window closes, not when it is
// finally deleted, so an About command in between already makes a new window.
QPointer<AboutWindow> registeredWindow;

// Filled once a load succeeds, then kept for the run; a QImage needs no display, so it may
// outlive the application object at exit.
QImage &pictureCache()
{
    static QImage picture;
    return picture;
}

} // namespace

AboutWindow *AboutWindow::instance()
{
    if (!registeredWindow)
        registeredWindow = new AboutWindow;
    return registeredWindow;
}

void AboutWindow::deleteAll()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        if (auto *about = qobject_cast<AboutWindow *>(window))
            delete about;
}

QImage AboutWindow::AboutWindowMetalPicture()
{
    QImage &cache = pictureCache();
    if (!cache.isNull())
        return cache;
    const QString folder = Platform::dataFolder();
    if (folder.isEmpty())
        return {};
    cache.load(QDir(folder).filePath(QStringLiteral("AboutWindowMetalPicture.png")));
    return cache;
}

QString AboutWindow::DevelopedLabelText()
{
    //% "Developed by \"Quillmere Software\""
    return Platform::localizedText(QT_TRID_NOOP("AboutWindow.DevelopedLabelText"),
                                   QStringLiteral("Developed by \"Quillmere Software\""));
}

AboutWindow::AboutWindow()
    // A tool window: no taskbar entry of its own.
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Only the movie window's closing ends Reelview.
    setAttribute(Qt::WA_QuitOnClose, false);
    Layout();
    CreateControls();
    NameLabel_Open(*nameLabel_);
    Event_Open();
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::stayAbove(QWidget *owner)
{
    if (!owner)
        return;
    QWindow *ownerWindow = owner->window()->windowHandle();
    if (!ownerWindow)
        return;
    winId();
    windowHandle()->setTransientParent(ownerWindow);
}

void AboutWindow::Layout()
{
    backdrop_ = AboutWindowMetalPicture();
    setFixedSize(kWidth, kHeight);
    setWindowTitle(QString());
}

QLabel *AboutWindow::createLabel(const QString &name, const QRect &geometry, const QString &text, int pixelSize,
                                 const QColor &colour)
{
    auto *label = new QLabel(this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    // Sizes in pixels, like the window's: the lines fit their 280 x 20 rows whatever the
    // desktop's font resolution (12 points at 96 dpi would clip the credit line).
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

void AboutWindow::CreateControls()
{
    nameLabel_ = createLabel(QStringLiteral("NameLabel"), QRect(10, 10, 280, 20), QString(), 12, Qt::black);
    QFont bold = nameLabel_->font();
    bold.setBold(true);
    nameLabel_->setFont(bold);

    developedLabel_ = createLabel(QStringLiteral("DevelopedLabel"), QRect(10, 40, 280, 20), DevelopedLabelText(), 12,
                                  Qt::black);

    urlLabel_ = createLabel(QStringLiteral("URLLabel"), QRect(10, 70, 280, 20), Platform::webHost(), 10,
                            QColor(0x00, 0x00, 0xFF));
    QFont underlined = urlLabel_->font();
    underlined.setUnderline(true);
    urlLabel_->setFont(underlined);
    urlLabel_->installEventFilter(this);

    fadeInTimer_ = new Platform::Timer(this);
    fadeInTimer_->setObjectName(QStringLiteral("FadeInTimer"));
    fadeInTimer_->setPeriod(50);
    fadeInTimer_->setMode(Platform::Timer::ModeMultiple);
    fadeInTimer_->action = [this](Platform::Timer &timer) { FadeInTimer_Action(timer); };

    aboutTimer_ = new Platform::Timer(this);
    aboutTimer_->setObjectName(QStringLiteral("AboutTimer"));
    aboutTimer_->setPeriod(10000);
    aboutTimer_->setMode(Platform::Timer::ModeOff);
    aboutTimer_->action = [this](Platform::Timer &timer) { AboutTimer_Action(timer); };

    fadeOutTimer_ = new Platform::Timer(this);
    fadeOutTimer_->setObjectName(QStringLiteral("FadeOutTimer"));
    fadeOutTimer_->setPeriod(50);
    fadeOutTimer_->setMode(Platform::Timer::ModeOff);
    fadeOutTimer_->action = [this](Platform::Timer &timer) { FadeOutTimer_Action(timer); };
}

void AboutWindow::Event_Open()
{
    // The main screen's whole area, menu bar and panels included.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, width(), height());
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    timerCounter_ = kInvisible;
    setTransparency(kInvisible);
}

void AboutWindow::NameLabel_Open(QLabel &label)
{
    label.setText(Platform::applicationName() + u' ' + Platform::versionText());
}

void AboutWindow::URLLabel_MouseEnter(QLabel &label)
{
    label.setCursor(Qt::PointingHandCursor);
}

void AboutWindow::URLLabel_MouseExit(QLabel &label)
{
    label.setCursor(Qt::ArrowCursor);
}

bool AboutWindow::URLLabel_MouseDown(QLabel & /*label*/, const QPoint & /*point*/)
{
    Platform::showWebPage(Platform::webHost());
    return true;
}

void AboutWindow::FadeInTimer_Action(Platform::Timer &timer)
{
    if (timerCounter_ >= 0) {
        setTransparency(timerCounter_);
        timerCounter_ -= kFadeStep;
    } else {
        timer.setMode(Platform::Timer::ModeOff);
        timerCounter_ = 0;
        aboutTimer_->setMode(Platform::Timer::ModeSingle);
        // From here a click sends the window away: whoever clicks from outside (an end-to-end
        // script) can know when that is.
        qCDebug(lcDialogs) << "About window on display";
    }
}

void AboutWindow::AboutTimer_Action(Platform::Timer & /*timer*/)
{
    fadeOutTimer_->setMode(Platform::Timer::ModeMultiple);
}

void AboutWindow::FadeOutTimer_Action(Platform::Timer &timer)
{
    if (timerCounter_ <= kInvisible) {
        setTransparency(timerCounter_);
        timerCounter_ += kFadeStep;
    } else {
        timer.setMode(Platform::Timer::ModeOff);
        // Deletes this window later, once the tick has returned: nothing of it is used after this.
        close();
    }
}

bool AboutWindow::Event_MouseDown(const QPoint & /*point*/)
{
    // The about timer is armed exactly while the window is on display.
    if (aboutTimer_->mode() == Platform::Timer::ModeSingle) {
        aboutTimer_->setMode(Platform::Timer::ModeOff);
        fadeOutTimer_->setMode(Platform::Timer::ModeMultiple);
    }
    return true;
}

void AboutWindow::setTransparency(int level)
{
    transparency_ = level;
    setWindowOpacity((kInvisible - level) / 255.0);
}

void AboutWindow::paintEvent(QPaintEvent *event)
{
    if (backdrop_.isNull()) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, backdrop_);
}

void AboutWindow::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(Event_MouseDown(event->position().toPoint()));
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == urlLabel_) {
        switch (event->type()) {
        case QEvent::Enter:
            URLLabel_MouseEnter(*urlLabel_);
            break;
        case QEvent::Leave:
            URLLabel_MouseExit(*urlLabel_);
            break;
        case QEvent::MouseButtonPress: {
            auto *press = static_cast<QMouseEvent *>(event);
            // Only the primary button follows a link; other presses count as a click on the window.
            if (press->button() == Qt::LeftButton)
                return URLLabel_MouseDown(*urlLabel_, press->position().toPoint());
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    // However it closes, a closed window runs no further fade step and is no longer the one
    // instance() hands out; WA_DeleteOnClose then deletes it once control is back in the loop.
    fadeInTimer_->setMode(Platform::Timer::ModeOff);
    aboutTimer_->setMode(Platform::Timer::ModeOff);
    fadeOutTimer_->setMode(Platform::Timer::ModeOff);
    if (registeredWindow == this)
        registeredWindow = nullptr;
    QWidget::closeEvent(event);
}
