#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;

namespace Platform {
class Timer;
} // namespace Platform

// The About window: a borderless 300 x 100 window centred on the main screen with the name and
// version, the credit line and the web-site link over a brushed-metal backdrop. It fades in,
// stays ten seconds (a click ends that early), fades out and then closes and destroys itself.
// At most one exists at a time; the next About command after it closed makes a new one.
// Everything here runs on the UI thread.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    // The one window: the existing one, or a new one, created hidden and fully transparent with
    // its fade-in already running. Never shows it.
    static AboutWindow *instance();
    // Deletes every About window there is: the one instance() hands out and any closed one still
    // waiting for its deletion. The application object does as it goes.
    static void deleteAll();

    // The backdrop from the data folder, kept for the rest of the run once it has loaded; a
    // null image while the file is missing or unreadable, and the next call tries again.
    static QImage AboutWindowMetalPicture();

    static QString DevelopedLabelText();

    // Keeps this window above owner's window, also while that one is full screen (window
    // managers stack a transient window over the window it belongs to). Null: nothing changes.
    void stayAbove(QWidget *owner);

    QLabel *NameLabel() const { return nameLabel_; }
    QLabel *DevelopedLabel() const { return developedLabel_; }
    QLabel *URLLabel() const { return urlLabel_; }
    Platform::Timer *FadeInTimer() const { return fadeInTimer_; }
    Platform::Timer *AboutTimer() const { return aboutTimer_; }
    Platform::Timer *FadeOutTimer() const { return fadeOutTimer_; }

    // The transparency level last applied: 0 opaque .. 255 invisible.
    int transparency() const { return transparency_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    AboutWindow();
    ~AboutWindow() override;

    void Layout();
    void CreateControls();
    QLabel *createLabel(const QString &name, const QRect &geometry, const QString &text, int pixelSize,
                        const QColor &colour);

    void NameLabel_Open(QLabel &label);
    void URLLabel_MouseEnter(QLabel &label);
    void URLLabel_MouseExit(QLabel &label);
    bool URLLabel_MouseDown(QLabel &label, const QPoint &point);
    void FadeInTimer_Action(Platform::Timer &timer);
    void AboutTimer_Action(Platform::Timer &timer);
    void FadeOutTimer_Action(Platform::Timer &timer);
    void Event_Open();
    bool Event_MouseDown(const QPoint &point);

    // 0 opaque .. 255 invisible; shows only where a compositor applies window opacity.
    void setTransparency(int level);

    QLabel *nameLabel_ = nullptr;
    QLabel *developedLabel_ = nullptr;
    QLabel *urlLabel_ = nullptr;
    Platform::Timer *fadeInTimer_ = nullptr;
    Platform::Timer *aboutTimer_ = nullptr;
    Platform::Timer *fadeOutTimer_ = nullptr;
    QImage backdrop_;
    int timerCounter_ = 0;
    int transparency_ = 0;
};
