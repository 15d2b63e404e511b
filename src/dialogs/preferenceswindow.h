#pragma once

#include <QString>
#include <QWidget>

class CheckForUpdateContainerControl;
class ResetPreferencesContainerControl;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The one Preferences window: a fixed 320 x 280 window, created hidden by the first call of
// instance() and kept until the program quits (the application object deletes it as it goes). Every control writes its preference value the
// moment it changes; OK (and the window manager's close request) only hides the window.
// UI thread only.
class PreferencesWindow : public QWidget {
    Q_OBJECT
public:
    // The single instance, created on the first call with its controls showing the preference
    // values and the stored position applied; never shown here.
    static PreferencesWindow *instance();
    // The instance if one exists, without creating it.
    static PreferencesWindow *existingInstance();
    ~PreferencesWindow() override;

    // Shows the window modelessly: back from minimised, in front and active.
    void showModeless();

    // The content area's position in global screen coordinates, the space the movie window's
    // Left and Top use too (not the window manager's frame around it).
    int left() const { return geometry().x(); }
    int top() const { return geometry().y(); }
    void setLeft(int left);
    void setTop(int top);

    // The controls, as registered by name.
    QGroupBox *OpenGroupBox() const { return openGroupBox_; }
    // index 0 to 2; nullptr for any other index.
    QRadioButton *DisplayRadioButton(int index) const;
    QCheckBox *AutomaticPlayCheckBox() const { return automaticPlayCheckBox_; }
    CheckForUpdateContainerControl *MainCheckForUpdateContainerControl() const { return mainCheckForUpdate_; }
    ResetPreferencesContainerControl *MainResetPreferencesContainerControl() const { return mainResetPreferences_; }
    QPushButton *OKPushButton() const { return okPushButton_; }

    // The control-array index a display radio button carries: the display mode it stands for.
    static constexpr const char *IndexProperty = "Index";

    void DisplayRadioButton_Open(QRadioButton &button);
    void DisplayRadioButton_Action(QRadioButton &button);
    void AutomaticPlayCheckBox_Open(QCheckBox &box);
    void AutomaticPlayCheckBox_Action(QCheckBox &box);
    void OKPushButton_Action(QPushButton &button);

protected:
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    PreferencesWindow();
    void Layout();
    void CreateControls();
    void Event_Moved();
    void Event_Open();
    // Where the window stands when no position is stored: its content area centred on the
    // main screen's free area.
    static QPoint defaultPlace();

    static QString PreferencesWindowTitle();
    static QString OpenGroupBoxCaption();
    static QString DisplayRadioButton0Caption();
    static QString DisplayRadioButton1Caption();
    static QString DisplayRadioButton2caption();
    static QString OKPushButtonCaption();
    static QString AutomaticPlayCheckBoxCaption();

    QGroupBox *openGroupBox_ = nullptr;
    QRadioButton *displayRadioButton_[3] = {};
    QCheckBox *automaticPlayCheckBox_ = nullptr;
    CheckForUpdateContainerControl *mainCheckForUpdate_ = nullptr;
    ResetPreferencesContainerControl *mainResetPreferences_ = nullptr;
    QPushButton *okPushButton_ = nullptr;
};
