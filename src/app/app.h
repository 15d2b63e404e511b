#pragma once

#include <QApplication>
#include <QString>
#include <exception>

class Menu;

// The one application object. Holds no state of its own between events.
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

    // The application's menu bar, installed once at start-up.
    void setMenuBar(Menu *bar);
    Menu *menuBar() const;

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
};
