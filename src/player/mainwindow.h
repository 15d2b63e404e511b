#pragma once

#include "platform/window/documentwindow.h"

#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class Menu;

namespace Platform {
class Movie;
class MovieOpening;
class MoviePlayer;
class Timer;
} // namespace Platform

// The one movie window: holds the movie player and the two timers that hide the menu bar in
// full screen and the pointer when it rests. Created hidden on first use of instance(); the
// application object owns it and deletes it as it goes.
class MainWindow : public Platform::DocumentWindow {
    Q_OBJECT
public:
    // The single instance, created (and its Open event run) on the first call; never shown here.
    static MainWindow *instance();
    // Only while no window exists yet or after it was destroyed: nullptr instead of creating one.
    static MainWindow *existingInstance();
    ~MainWindow() override;

    Platform::MoviePlayer *MainMoviePlayer() const { return mainMoviePlayer_; }
    Platform::Timer *MainTimer() const { return mainTimer_; }
    Platform::Timer *SecondTimer() const { return secondTimer_; }

    void MainTimer_Action(Platform::Timer &timer);
    void SecondTimer_Action(Platform::Timer &timer);

    // Every way of opening a movie ends here; an empty path stands for "no file". Returns at
    // once: the window goes on answering while libmpv reads the file, and the rest of the open
    // (message, title, layout, play) follows when it has. Menu commands, drops and further
    // opens that arrive meanwhile wait their turn and then run in the order they came.
    void loadMovie(const QString &file);
    // True from the start of an open until it and everything that waited for it have run.
    bool isOpening() const { return busy_; }
    void fitPlayerToWindow();
    void applyDisplayMode();

    // The menu commands, bound by item name; each returns false.
    bool FileOpen_Action();
    bool MoviePlay_Action();
    bool MovieStop_Action();
    bool MovieBeginning_Action();
    bool SizeFullScreenWindow_Action();
    bool SizeEnlarge_Action();
    bool SizeReduce_Action();
    bool VolumeIncrease_Action();
    bool VolumeDecrease_Action();
    bool MovieShowHideController_Action();
    bool MovieEnd_Action();
    bool MovieIncreaseRate_Action();
    bool MovieDecreaseRate_Action();
    bool MovieResetRate_Action();
    bool VolumeMaximum_Action();
    bool MovieReverse_Action();
    bool SizeRestoreProportions_Action();
    bool SizeIncreaseWidth_Action();
    bool SizeDecreaseWidth_Action();
    bool SizeIncreaseHeight_Action();
    bool SizeDecreaseHeight_Action();
    bool VolumeMute_Action();
    bool SizeRestoreSize_Action();

    // Natural size of the movie held; 320 x 200 while none.
    int baseMovieWidth() const;
    int baseMovieHeight() const;

    static QString FileNotExistMessage();
    static QString FileNotOpenedMessage();

    // Also public: the menu bar raises it before a menu opens.
    void Event_EnableMenuItems() override;

Q_SIGNALS:
    // An open and everything that waited for it have run (isOpening is false again).
    void openingFinished();

protected:
    void Event_Close() override;
    void Event_DropObject(const QString &localFile) override;
    void Event_Resized() override;
    void Event_Resizing() override;

private:
    MainWindow();
    void Event_Open();
    void AddMenuHandlers();

    // Display mode 2, and leaving full screen: a window of the movie's natural size, centred by
    // that size on the main screen.
    void showInWindowAtNaturalSize();

    // Runs work now, or after the open under way and what already waits for it.
    void whenFree(std::function<void()> work);
    void startOpen(const QString &file);
    void finishOpen(const QString &file, std::shared_ptr<Platform::Movie> movie);
    void runWaiting();

    Platform::MoviePlayer *mainMoviePlayer_ = nullptr;
    Platform::Timer *mainTimer_ = nullptr;
    Platform::Timer *secondTimer_ = nullptr;
    int previousMouseX_ = 0;
    int previousMouseY_ = 0;
    // What the bar's timer read and left at its last tick: two ticks alike, with the pointer
    // followed by events, and it rests until something happens.
    struct BarReading {
        int pointerY = 0;
        int top = 0;
        int band = 0;
        bool barVisible = false;
        bool operator==(const BarReading &) const = default;
    };
    std::optional<BarReading> lastBarReading_;
    // Folder of the last movie opened this run, by any way; the open dialog starts there.
    QString lastMovieFolder_;
    // The application's bar, as start-up built it; App owns it.
    QPointer<Menu> bar_;
    std::unique_ptr<Platform::MovieOpening> opening_;
    std::deque<std::function<void()>> waiting_;
    bool busy_ = false;
};
