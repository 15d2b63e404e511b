#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QSlider;
class QToolButton;

namespace Platform {

class MovieEngine;
class MoviePlayer;

// The controller bar the player shows over the bottom of its picture when its Controller is
// not 0: play/pause, step back and forward one frame, a position slider that seeks, the time,
// and a speaker button with a volume slider. It only drives the player's own API, so Volume
// set here reads back from the player like any other. Its controls are reached with Tab: Space
// works a button, the arrows, Page keys, Home and End a slider; a click on a slider's groove
// goes to the clicked place.
class ControllerBar : public QWidget {
    Q_OBJECT
public:
    explicit ControllerBar(MoviePlayer *player);

    static constexpr int barHeight = 40;

    // Follows the player's movie, playing state and volume.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *makeButton(const QString &name, const QString &toolTip);
    void followMovie();
    void stopFollowing();
    void showPosition(double seconds);
    void showDuration(double seconds);
    void updateTimeText();
    void seekToSlider();
    void seekOnRelease();
    // A press on the groove (not the handle) of slider: moves it to the pressed place.
    static bool jumpToPress(QSlider *slider, const QPoint &at);
    void toggleMute();

    MoviePlayer *player_ = nullptr;
    QToolButton *stepBackButton_ = nullptr;
    QToolButton *playButton_ = nullptr;
    QToolButton *stepForwardButton_ = nullptr;
    QSlider *positionSlider_ = nullptr;
    QLabel *timeLabel_ = nullptr;
    QToolButton *speakerButton_ = nullptr;
    QSlider *volumeSlider_ = nullptr;

    // Guarded: a new movie's core may reuse the address of one that is gone.
    QPointer<MovieEngine> followed_;
    // Whether the position and duration shown are followed_'s (kept up to date): only while the
    // bar can be seen.
    bool following_ = false;
    QMetaObject::Connection positionConnection_;
    QMetaObject::Connection durationConnection_;
    double position_ = 0;
    double duration_ = 0;
    int volumeBeforeMute_ = 256;
    // Set while the bar moves its own sliders, so that is not taken for the person's seek.
    bool showing_ = false;
    // The position slider's value a press on its groove sought to exactly, so the release that
    // follows (a drag from there) does not seek to the same place again; -1 otherwise.
    int pressSeekValue_ = -1;
};

} // namespace Platform
