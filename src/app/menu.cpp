#include "app/menu.h"

Menu *Menu::instance()
{
    static Menu *bar = new Menu;
    return bar;
}

Menu::Menu() = default;
