#pragma once

#include "menu/menudispatcher.h"

#include <QKeySequence>
#include <QList>
#include <QMenuBar>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QMenu;

// The application's one menu bar, built once at start-up and never restructured: six menus
// whose items carry their command name as object name. Choosing an item, or pressing its
// shortcut in any of Reelview's windows, dispatches that name through the bar's MenuDispatcher.
class Menu : public QMenuBar {
    Q_OBJECT
public:
    // Item kinds; the last three are the ones a desktop may move into its application menu.
    enum class ItemKind { Plain, AppleMenuItem, PrefsMenuItem, QuitMenuItem };

    // Qt menu items have no such fields; they travel as dynamic properties of each QAction.
    static constexpr const char *AutoEnableProperty = "AutoEnable";
    static constexpr const char *IndexProperty = "Index";
    // The item's shortcut text as the bar's table gives it ("Cmd+O", or empty). The keys an item
    // answers to are its QAction shortcuts: the table's, or the desktop's own for Quit and
    // Preferences, whose text stays empty.
    static constexpr const char *KeyboardShortcutProperty = "KeyboardShortcut";

    // The application's one bar: the first call builds it (start-up's, which hands it to App:
    // App owns it and deletes it as it goes); every later call returns that same bar, until App
    // has deleted it and the next start-up builds another.
    static Menu *instance();
    // The bar if one is built, else nullptr; never builds one. How the rooms below App reach the
    // application's bar: the movie window holds it, the item accessors look into it.
    static Menu *existingInstance();

    // Where the bar's items send their names. Owned by the bar: the handlers bound to it go with
    // it.
    MenuDispatcher &dispatcher() { return dispatcher_; }

    // Runs, guarded, each time one of the menus is about to open, so the window that owns the
    // switching captions can bring them up to date first. Empty: nothing runs.
    void setEnableMenuItemsHandler(std::function<void()> handler) { enableMenuItems_ = std::move(handler); }

    // The top-level menu of that name, or nullptr.
    QMenu *child(const QString &name) const;
    // Any item of the bar by name, top-level menus included; the first in menu order.
    QAction *findItem(const QString &name) const;
    // Every item that runs a command (separators and top-level menus excluded), in menu order.
    QList<QAction *> commandActions() const;

    // Each item's fields as the bar's table gives them. Qt enables items and binds their keys from
    // the QAction itself, so Reelview reads these nowhere but here: they keep the table whole for
    // whoever holds the bar against it (the tests do, item by item).
    static bool autoEnable(const QAction *item);
    // Only the separators of the Movie and Size menus carry one.
    static std::optional<int> index(const QAction *item);
    static ItemKind kind(const QAction *item);
    static QString keyboardShortcut(const QAction *item);

    // The keys the desktop reserves for its Quit and Preferences items (empty for other kinds):
    // its own standard sequences, or the command modifier with Q and "," where it names none,
    // as the table maps "Cmd+" everywhere else.
    static QList<QKeySequence> desktopKeys(ItemKind kind);

    // F10: opens the first menu, bringing the bar back first where its window had hidden it.
    // From there the arrow keys and Return work the menus as Qt's do; one Escape leaves them.
    void openFirstMenu();

    // "Cmd+" and one key character; the empty text gives no shortcut. "Cmd" is Qt's Ctrl
    // (shown as Command on macOS), so "Cmd++" is Ctrl with the plus key.
    static QKeySequence shortcutFromText(const QString &text);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Menu();

    void addTopLevelMenu(const char *name, const QString &caption, bool autoEnable);
    void addItem(QMenu *menu, const char *name, QString (*caption)(), const char *shortcut, ItemKind kind,
                 int index);
    void raiseEnableMenuItems();
    void attachShortcutsToWindow();
    void giveDesktopKeys();
    void leaveKeyboardMode();

    MenuDispatcher dispatcher_;
    std::function<void()> enableMenuItems_;
    QAction *keyboardAccess_ = nullptr;
};
