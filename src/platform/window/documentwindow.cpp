#include "platform/window/documentwindow.h"

#include "platform/process/exception.h"
#include "platform/window/x11blackwindow.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

constexpr int kMinWidth = 320;
constexpr int kMinHeight = 200;
constexpr int kMaxSize = 32767;

QRect mainScreenGeometry()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, kMinWidth, kMinHeight);
}

// A region in device pixels: every pixel it touches.
QRegion devicePixels(const QRegion &region, qreal ratio)
{
    if (ratio == 1.0)
        return region;
    QRegion result;
    for (const QRect &r : region) {
        const QPoint from(int(std::floor(r.left() * ratio)), int(std::floor(r.top() * ratio)));
        const QPoint to(int(std::ceil((r.right() + 1) * ratio)), int(std::ceil((r.bottom() + 1) * ratio)));
        result += QRect(from, to - QPoint(1, 1));
    }
    return result;
}

// The widgets that lie on parent (not skip): their part of it, in top's coordinates. Each is
// watched by watcher from now on.
QRegion lyingOn(QWidget *parent, const QWidget *skip, QWidget *top, QObject *watcher)
{
    QRegion region;
    const QRect area(parent->mapTo(top, QPoint()), parent->size());
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget == skip || widget->isWindow())
            continue;
        widget->installEventFilter(watcher);
        if (!widget->isHidden())
            region += QRect(widget->mapTo(top, QPoint()), widget->size()) & area;
    }
    return region;
}

} // namespace

// Where children (the movie player) live, black where none lies; the menu bar inherits the
// window's palette and keeps the desktop's colours, the children inherit this one's black.
class DocumentWindow::Content : public QWidget {
public:
    explicit Content(DocumentWindow *window) : QWidget(window), window_(window)
    {
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        setPalette(black);
        // Every pixel is painted (or shown by the server): nothing beneath needs drawing.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPoint offset;
        window_->paintBlack(this, event, redirected(&offset));
    }

private:
    DocumentWindow *const window_;
};

DocumentWindow::DocumentWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    // Black behind the picture, painted rather than set in the palette: the menu bar inherits
    // the window's palette and must keep the desktop's colours.
    setAttribute(Qt::WA_OpaquePaintEvent);
    content_ = new Content(this);
    content_->installEventFilter(this);
    windowedPicture_ = QRect(0, 0, kMinWidth, kMinHeight);
    applySizeLimits();
    // Sized, not placed: until Reelview's code says where the window stands, the platform (or
    // the window manager) places it, menu bar and title bar on the screen.
    applyGeometry(windowedPicture_);
}

DocumentWindow::~DocumentWindow() = default;

int DocumentWindow::mainScreenWidth() { return mainScreenGeometry().width(); }
int DocumentWindow::mainScreenHeight() { return mainScreenGeometry().height(); }

int DocumentWindow::bandHeight() const
{
    // In a window the bar takes a band above the picture; in full screen it floats over it.
    return menuBar_ && !fullScreen_ ? menuBarHeight() : 0;
}

int DocumentWindow::menuBarHeight() const
{
    // Asked twice a tick by the movie window's 100 ms timer; the style works the hint out anew
    // each time, and it changes only with the bar's items, font or style (see eventFilter).
    if (menuBarHeight_ < 0)
        menuBarHeight_ = menuBar_ ? menuBar_->sizeHint().height() : 0;
    return menuBarHeight_;
}

bool DocumentWindow::eventFilter(QObject *watched, QEvent *event)
{
    // What lies on the window, or on its content, came, went, moved or changed its size.
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        if (blackWindow_)
            placeBlackWindow();
        break;
    default:
        break;
    }
    if (watched == menuBar_) {
        switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
        case QEvent::ActionRemoved:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutRequest:
        case QEvent::Polish:
        case QEvent::LanguageChange:
        case QEvent::ScreenChangeInternal:
            menuBarHeight_ = -1;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QRect DocumentWindow::pictureRect() const
{
    const QRect g = geometry();
    const int band = bandHeight();
    return QRect(g.x(), g.y() + band, g.width(), g.height() - band);
}

int DocumentWindow::Left() const { return pictureRect().x(); }
int DocumentWindow::Top() const { return pictureRect().y(); }
int DocumentWindow::Width() const { return pictureRect().width(); }
int DocumentWindow::Height() const { return pictureRect().height(); }

void DocumentWindow::setLeft(int left)
{
    placed_ = true;
    QRect r = fullScreen_ ? windowedPicture_ : pictureRect();
    r.moveLeft(left);
    fullScreen_ ? void(windowedPicture_ = r) : applyGeometry(r);
}

void DocumentWindow::setTop(int top)
{
    placed_ = true;
    QRect r = fullScreen_ ? windowedPicture_ : pictureRect();
    r.moveTop(top);
    fullScreen_ ? void(windowedPicture_ = r) : applyGeometry(r);
}

void DocumentWindow::setWidth(int width)
{
    QRect r = fullScreen_ ? windowedPicture_ : pictureRect();
    r.setWidth(width);
    fullScreen_ ? void(windowedPicture_ = r) : applyGeometry(r);
}

void DocumentWindow::setHeight(int height)
{
    QRect r = fullScreen_ ? windowedPicture_ : pictureRect();
    r.setHeight(height);
    fullScreen_ ? void(windowedPicture_ = r) : applyGeometry(r);
}

void DocumentWindow::applyGeometry(const QRect &picture)
{
    // Held to the window's limits here rather than by Qt, so what a layout reads back is exactly
    // what the window took, hidden or shown, resizable by the user or not.
    const int w = std::clamp(picture.width(), kMinWidth, kMaxSize);
    const int h = std::clamp(picture.height(), kMinHeight, kMaxSize);
    const int band = bandHeight();
    const QRect target(picture.x(), picture.y() - band, w, h + band);
    windowedPicture_ = QRect(picture.x(), picture.y(), w, h);
    expectedSize_ = target.size();
    applying_ = true;
    if (!resizable_)
        setFixedSize(target.size());
    if (placed_)
        setGeometry(target);
    else
        resize(target.size());
    applying_ = false;
    placeChildren();
}

void DocumentWindow::setFullScreen(bool fullScreen)
{
    if (fullScreen == fullScreen_ && fullScreen == windowState().testFlag(Qt::WindowFullScreen))
        return;
    if (fullScreen) {
        if (!fullScreen_)
            windowedPicture_ = pictureRect();
        fullScreen_ = true;
        // Qt applies full screen asynchronously on a real window manager: set the screen's
        // geometry first so Width and Height read the screen's size at once, then the state.
        const QRect screen = mainScreenGeometry();
        // Placed on the screen now; the window comes back from full screen where it was.
        placed_ = true;
        expectedSize_ = screen.size();
        applying_ = true;
        if (!resizable_)
            setFixedSize(screen.size());
        setGeometry(screen);
        setWindowState(windowState() | Qt::WindowFullScreen);
        applying_ = false;
        placeChildren();
    } else {
        fullScreen_ = false;
        applying_ = true;
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        applying_ = false;
        applyGeometry(windowedPicture_);
    }
}

void DocumentWindow::setMenuBar(QMenuBar *bar)
{
    const QRect picture = pictureRect();
    if (menuBar_)
        menuBar_->removeEventFilter(this);
    menuBar_ = bar;
    menuBarHeight_ = -1;
    if (bar) {
        bar->installEventFilter(this);
        bar->setParent(this);
        bar->setNativeMenuBar(false);
        bar->setVisible(menuBarVisible_);
    }
    applySizeLimits();
    if (!fullScreen_)
        applyGeometry(picture);
    else
        placeChildren();
}

void DocumentWindow::setMenuBarVisible(bool visible)
{
    // A bar with one of its menus open, or worked from the keyboard, stays up whatever the
    // caller says: hiding it would pull the menu titles from under the person using them.
    if (!visible && menuBar_) {
        const QAction *open = menuBar_->activeAction();
        if (open && ((open->menu() && open->menu()->isVisible()) || menuBar_->hasFocus()))
            visible = true;
    }
    // Assigned ten times a second by the movie window: only a change costs anything.
    if (visible == menuBarVisible_)
        return;
    menuBarVisible_ = visible;
    if (menuBar_) {
        menuBar_->setVisible(visible);
        if (visible)
            menuBar_->raise();
    }
}

void DocumentWindow::setResizable(bool resizable)
{
    if (resizable == resizable_)
        return;
    resizable_ = resizable;
    applySizeLimits();
}

void DocumentWindow::applySizeLimits()
{
    const int band = bandHeight();
    if (!resizable_) {
        setFixedSize(QWidget::size());
        return;
    }
    setMinimumSize(kMinWidth, kMinHeight + band);
    setMaximumSize(kMaxSize, kMaxSize + band);
}

void DocumentWindow::placeChildren()
{
    const int w = width();
    const int h = height();
    const int band = bandHeight();
    content_->setGeometry(0, band, w, h - band);
    if (menuBar_) {
        menuBar_->setGeometry(0, 0, w, menuBarHeight());
        menuBar_->raise();
    }
}

void DocumentWindow::paintEvent(QPaintEvent *event)
{
    QPoint offset;
    paintBlack(this, event, redirected(&offset));
}

void DocumentWindow::paintBlack(QWidget *widget, QPaintEvent *event, const QPaintDevice *target)
{
    QPainter painter(widget);
    // Under the black window Qt's backing store is never seen: left undrawn, its memory is never
    // touched. grab() and render() still get the whole window.
    QBackingStore *store = backingStore();
    if (blackWindow_ && store && target == store->paintDevice()) {
        const QRegion part = event->region() & blackPaintedByQt_.translated(-widget->mapTo(this, QPoint()));
        if (part.isEmpty())
            return;
        painter.setClipRegion(part);
    }
    painter.fillRect(widget->rect(), Qt::black);
}

void DocumentWindow::placeBlackWindow()
{
    const WId native = internalWinId();
    if (blackWindow_ && blackWindow_->parent() != native) {
        // Qt made the native window anew, and destroyed the black window with the old one.
        blackWindow_->forget();
        blackWindow_.reset();
        blackWindowUnavailable_ = false;
    }
    if (!blackWindow_ && !blackWindowUnavailable_ && native) {
        blackWindow_ = X11BlackWindow::create(this);
        blackWindowUnavailable_ = !blackWindow_;
    }
    if (!blackWindow_)
        return;
    // Qt paints what lies on the window (the menu bar, the movie player) and the black beneath;
    // the server shows the rest black.
    const QRegion covered = lyingOn(this, content_, this, this) + lyingOn(content_, nullptr, this, this);
    const qreal ratio = devicePixelRatio();
    const QRegion coveredPixels = devicePixels(covered, ratio);
    blackWindow_->place(size() * ratio, QRegion(QRect(QPoint(), size() * ratio)) - coveredPixels);
    if (ratio == std::floor(ratio)) {
        blackPaintedByQt_ = covered;
    } else {
        // Every pixel the black window leaves, also those a widget's edge covers only in part.
        blackPaintedByQt_ = QRegion();
        for (const QRect &r : covered)
            blackPaintedByQt_ += r.adjusted(-1, -1, 1, 1);
    }
}

void DocumentWindow::closeEvent(QCloseEvent *event)
{
    runGuarded([this] { Event_Close(); });
    event->accept();
}

void DocumentWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
    if (blackWindow_)
        placeBlackWindow();
    if (applying_)
        return;
    // Sizes Reelview set itself are laid out by the code that set them; a size the person (or
    // the window manager) chose makes the player fill the window again.
    if (event->size() == expectedSize_)
        return;
    expectedSize_ = event->size();
    if (!fullScreen_)
        windowedPicture_ = pictureRect();
    runGuarded([this] {
        Event_Resizing();
        Event_Resized();
    });
}

void DocumentWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!fullScreen_ && !applying_)
        windowedPicture_ = pictureRect();
}

void DocumentWindow::dragEnterEvent(QDragEnterEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.constFirst().isLocalFile())
        event->acceptProposedAction();
    else
        event->ignore();
}

void DocumentWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only the first item of a drag counts; one that carries no local file does nothing.
    if (urls.isEmpty() || !urls.constFirst().isLocalFile()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QString file = urls.constFirst().toLocalFile();
    runGuarded([this, file] { Event_DropObject(file); });
}

bool DocumentWindow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::WinIdChange:
        // Made as the native window is (before it is mapped and first painted), so even the
        // first black is the server's. A native window made anew may allow one (or not).
        blackWindowUnavailable_ = false;
        placeBlackWindow();
        break;
    case QEvent::Show:
    case QEvent::ScreenChangeInternal:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        if (blackWindow_ || event->type() == QEvent::Show)
            placeBlackWindow();
        break;
    default:
        break;
    }
    if (event->type() == QEvent::WindowActivate) {
        // Qt sends this before it gives the newly active window its keyboard focus; a window
        // whose focus rests nowhere would then get it handed to the first control Tab reaches,
        // a controller button that Space would press, after every message box or other window.
        // The window keeps the focus itself instead; a control the person tabbed to keeps it.
        const QWidget *focused = focusWidget();
        if (!focused || !focused->isVisible())
            setFocus(Qt::ActiveWindowFocusReason);
    }
    if (event->type() == QEvent::WindowStateChange) {
        // The window manager or the person may take the window out of full screen.
        const bool isFull = windowState().testFlag(Qt::WindowFullScreen);
        if (!isFull && fullScreen_ && !applying_ && isVisible()) {
            fullScreen_ = false;
            placeChildren();
        }
    }
    return QWidget::event(event);
}

} // namespace Platform
