#pragma once

#include <QMenuBar>

// The application's one menu bar, built once at start-up.
class Menu : public QMenuBar {
    Q_OBJECT
public:
    static Menu *instance();

private:
    Menu();
};
