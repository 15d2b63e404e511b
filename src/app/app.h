#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <exception>

class Menu;

// The one application object, and the owner of what lives as long as it: the windows (the movie
// window, the Preferences window, the About window, each made on first use by its own instance()),
// the menu bar with the handlers bound to it, the window-system hooks, and the process-wide
// values the run sets (the preference values and dictionary, the file types, the desktop
// services, the update check's receiver). As it goes it deletes the windows and the bar and puts
// every value back as a launch finds it, so a next application object in the same process (a
// test's) starts as a launch does.
class App : public QApplication {
    Q_OBJECT
public:
    App(int &argc, char **argv);
    ~App() override;

    // The registered application object; nullptr before start-up has registered it. Not named
    // instance(): QCoreApplication::instance() answers from construction on, this one only once
    // start-up is far enough along for the object to be used.
    static App *registered();
    // Start-up registers the object once the menu bar is installed.
    void registerAsApplicationObject();

    // Front, beep, modal box with the text unchanged.
    void displayMessage(const QString &text);
    void quitApplication();

    // The application's menu bar, set once at start-up: from then on App owns it and deletes it
    // as it goes. The rooms below App reach it as Menu::existingInstance().
    void setMenuBar(Menu *bar);
    Menu *menuBar() const;

    // How far the launch has come, as the start-up sequence (startup.cpp) records it.
    struct Launch {
        // The launch's Open event has begun: the preferences are being loaded, or are.
        bool opened = false;
        // A quit by signal came before that; it is carried out right after the Open event.
        bool quitAfterOpen = false;
    };
    Launch &launch() { return launch_; }

    // The application's events.
    void Event_Open();
    void Event_OpenDocument(const QString &file);
    void Event_Close();
    bool Event_HandleAppleEvent(const QString &eventClass, const QString &eventID);
    bool Event_UnhandledException(const std::exception *error);

    // The application's menu commands; each returns true.
    bool HelpDocumentation_Action();
    bool HelpTranslate_Action();
    bool AppleAbout_Action();
    bool AppleQuit_Action();
    bool HelpContact_Action();
    bool HelpWebsite_Action();
    bool ApplePreferences_Action();

    // The report the UnhandledException event shows, for an exception or none.
    static QString unhandledExceptionReport(const std::exception *error);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QPointer<Menu> menuBar_;
    Launch launch_;
};
