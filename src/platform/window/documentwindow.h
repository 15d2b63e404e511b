#pragma once

#include <QRegion>
#include <QString>
#include <QWidget>
#include <memory>

class QMenuBar;

namespace Platform {

class X11BlackWindow;

// A document window as Reelview's logic sees it. Left/Top/Width/Height are the picture area in
// global screen coordinates: in a window the menu bar sits above it and is not counted; in full
// screen the picture area is the whole screen and the menu bar floats over its top band. Their
// names are capitalised so they never pass for QWidget's width() and height(), which measure the
// whole widget, menu bar included.
// Every setter takes effect at once, also while user resizing is off, and a getter reads back
// what the window took (held to 320 x 200 .. 32767 x 32767).
class DocumentWindow : public QWidget {
    Q_OBJECT
public:
    explicit DocumentWindow(QWidget *parent = nullptr);
    ~DocumentWindow() override;

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);

    bool fullScreen() const { return fullScreen_; }
    // Width and Height read the screen's size as soon as this returns.
    void setFullScreen(bool fullScreen);

    QString title() const { return windowTitle(); }
    void setTitle(const QString &title) { setWindowTitle(title); }

    // The window's menu bar; in full screen it floats over the picture's top band.
    void setMenuBar(QMenuBar *bar);
    QMenuBar *menuBar() const { return menuBar_; }
    bool menuBarVisible() const { return menuBarVisible_; }
    // Hiding waits while one of the bar's menus is open (or the bar has the keyboard).
    void setMenuBarVisible(bool visible);
    // The band's height in global coordinates, from the top of the main screen.
    int menuBarHeight() const;

    // Whether the *user* can resize the window; never stops Reelview's own code.
    bool isResizable() const { return resizable_; }
    void setResizable(bool resizable);

    // Accept drops of local files; the first one reaches Event_DropObject.
    void acceptFileDrop(bool accept) { setAcceptDrops(accept); }

    // Where children (the movie player) live: the picture area.
    QWidget *content() const { return content_; }

    // The main screen's whole size, as every layout centres on it.
    static int mainScreenWidth();
    static int mainScreenHeight();

    // Whether the X server shows the window's black where nothing lies over it (X11BlackWindow),
    // rather than Qt painting it.
    bool blackShownByServer() const { return blackWindow_ != nullptr; }

protected:
    // The window's events, delivered guarded on the UI thread.
    virtual void Event_Close() {}
    virtual void Event_DropObject(const QString & /*localFile*/) {}
    virtual void Event_Resized() {}
    virtual void Event_Resizing() {}
    virtual void Event_EnableMenuItems() {}

    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Content;

    void placeChildren();
    // Makes the black window where there can be one and there is none (or Qt made the native window
    // anew), and cuts it around what lies on the window now.
    void placeBlackWindow();
    // Paints the black of widget (the window or its content) where Qt has to; target: where
    // Qt redirects the widget's painting (the backing store, or a grab()'s pixmap).
    void paintBlack(QWidget *widget, QPaintEvent *event, const QPaintDevice *target);

    void applyGeometry(const QRect &picture);
    void applySizeLimits();
    QRect pictureRect() const;
    int bandHeight() const;

    QWidget *content_ = nullptr;
    QMenuBar *menuBar_ = nullptr;
    bool fullScreen_ = false;
    bool menuBarVisible_ = true;
    bool resizable_ = true;
    QRect windowedPicture_;  // the picture area asked for in a window, in global coordinates
    QSize expectedSize_;     // the widget size Reelview's own code asked for last
    bool applying_ = false;
    // Whether Reelview's own code has said where the window stands (Left, Top, full screen).
    // Until it has, sizes leave the window where the platform placed it.
    bool placed_ = false;
    // The menu bar's height hint, kept until the bar's items, font or style change (-1: not known).
    mutable int menuBarHeight_ = -1;
    std::unique_ptr<X11BlackWindow> blackWindow_;
    bool blackWindowUnavailable_ = false;
    // While there is a black window: the part of the window (in its coordinates) where Qt paints the
    // black itself, under the widgets that lie on it.
    QRegion blackPaintedByQt_;
};

} // namespace Platform
