#include "menu/menu.h"

#include "menu/commonmenumodule.h"
#include "menu/menudispatcher.h"
#include "menu/menumodule.h"
#include "platform/process/exception.h"
#include "platform/window/documentwindow.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace {

using Kind = Menu::ItemKind;

// One item of a menu: a caption function of nullptr makes a separator.
struct MenuItemRow {
    const char *name;
    QString (*caption)();
    const char *shortcut = "";
    Kind kind = Kind::Plain;
    int index = -1; // -1: none assigned
};

struct MenuRow {
    const char *name;
    QString (*caption)();
    bool autoEnable;
    std::initializer_list<MenuItemRow> items;
};

// The six menus in bar order, each with its items in menu order.
const MenuRow menus[] = {
    {"File", &MenuModule::FileText, true, {
        {"FileOpen", &MenuModule::FileOpenText, "Cmd+O"},
    }},
    {"Edit", &CommonMenuModule::EditText, false, {
        {"EditCut", &CommonMenuModule::EditCutText, "Cmd+X"},
        {"EditCopy", &CommonMenuModule::EditCopyText, "Cmd+C"},
        {"EditPaste", &CommonMenuModule::EditPasteText, "Cmd+V"},
        {"EditClear", &CommonMenuModule::EditClearText, ""},
        {"EditSeparator", nullptr},
        {"EditSelectAll", &CommonMenuModule::EditSelectAllText, "Cmd+A"},
    }},
    {"MovieMenu", &MenuModule::MovieMenuText, true, {
        {"MoviePlay", &MenuModule::MoviePlayText, "Cmd+P"},
        {"MovieStop", &MenuModule::MovieStopText, "Cmd+S"},
        {"MovieSeparator", nullptr, "", Kind::Plain, 0},
        {"MovieReverse", &MenuModule::MovieReverseText, "Cmd+R"},
        {"MovieSeparator", nullptr, "", Kind::Plain, 1},
        {"MovieBeginning", &MenuModule::MovieBeginningText, "Cmd+B"},
        {"MovieEnd", &MenuModule::MovieEndText, "Cmd+E"},
        {"MovieSeparator", nullptr, "", Kind::Plain, 2},
        {"MovieIncreaseRate", &MenuModule::MovieIncreaseRateText, "Cmd+>"},
        {"MovieDecreaseRate", &MenuModule::MovieDecreaseRateText, "Cmd+<"},
        {"MovieResetRate", &MenuModule::MovieResetRateText, "Cmd+="},
        {"MovieSeparator", nullptr, "", Kind::Plain, 3},
        // Offers to hide: the caption of a player with its controller shown, until the movie
        // window first updates it.
        {"MovieShowHideController", &MenuModule::MovieHideControllerText, "Cmd+T"},
    }},
    {"Size", &MenuModule::SizeText, true, {
        {"SizeFullScreenWindow", &MenuModule::SizeWindowText, "Cmd+F"},
        {"SizeSeparator", nullptr, "", Kind::Plain, 0},
        {"SizeRestoreSize", &MenuModule::SizeRestoreSizeText, "Cmd+0"},
        {"SizeSeparator", nullptr, "", Kind::Plain, 1},
        {"SizeEnlarge", &MenuModule::SizeEnlargeText, "Cmd++"},
        {"SizeReduce", &MenuModule::SizeReduceText, "Cmd+-"},
        {"SizeSeparator", nullptr, "", Kind::Plain, 2},
        {"SizeIncreaseWidth", &MenuModule::SizeIncreaseWidthText, "Cmd+6"},
        {"SizeDecreaseWidth", &MenuModule::SizeDecreaseWidthText, "Cmd+4"},
        {"SizeIncreaseHeight", &MenuModule::SizeIncreaseHeightText, "Cmd+8"},
        {"SizeDecreaseHeight", &MenuModule::SizeDecreaseHeightText, "Cmd+2"},
        {"SizeSeparator", nullptr, "", Kind::Plain, 3},
        {"SizeRestoreProportions", &MenuModule::SizeRestoreProportionsText, "Cmd+5"},
    }},
    {"VolumeMenu", &MenuModule::VolumeMenuText, true, {
        {"VolumeMaximum", &MenuModule::VolumeMaximumText, "Cmd+M"},
        {"VolumeIncrease", &MenuModule::VolumeIncreaseText, "Cmd+I"},
        {"VolumeDecrease", &MenuModule::VolumeDecreaseText, "Cmd+D"},
        {"VolumeMute", &MenuModule::VolumeMuteText, "Cmd+N"},
    }},
    // About, Preferences and Quit end the Help menu here; a desktop with an application menu
    // (macOS) moves them there by their roles.
    {"Help", &CommonMenuModule::HelpText, false, {
        {"HelpWebsite", &CommonMenuModule::HelpWebsiteText, ""},
        {"HelpContact", &CommonMenuModule::HelpContactText, ""},
        {"HelpDocumentation", &CommonMenuModule::HelpDocumentationText, ""},
        {"HelpTranslate", &CommonMenuModule::HelpTranslateText, ""},
        {"HelpSeparator", nullptr},
        {"AppleAbout", &CommonMenuModule::AppleAboutText, "", Kind::AppleMenuItem},
        {"ApplePreferences", &CommonMenuModule::ApplePreferencesText, "", Kind::PrefsMenuItem},
        {"AppleQuit", &CommonMenuModule::AppleQuitText, "", Kind::QuitMenuItem},
    }},
};

QAction::MenuRole roleFor(Menu::ItemKind kind)
{
    switch (kind) {
    case Menu::ItemKind::AppleMenuItem:
        return QAction::AboutRole;
    case Menu::ItemKind::PrefsMenuItem:
        return QAction::PreferencesRole;
    case Menu::ItemKind::QuitMenuItem:
        return QAction::QuitRole;
    case Menu::ItemKind::Plain:
        break;
    }
    // Not Qt's default TextHeuristicRole: on macOS that would move items by their caption.
    return QAction::NoRole;
}

// The one process-wide reference to the bar. Guarded: App deletes the bar as it goes, and the
// next start-up builds another.
QPointer<Menu> &theBar()
{
    static QPointer<Menu> bar;
    return bar;
}

} // namespace

Menu *Menu::instance()
{
    QPointer<Menu> &bar = theBar();
    if (!bar)
        bar = new Menu;
    return bar;
}

Menu *Menu::existingInstance()
{
    return theBar();
}

Menu::Menu()
{
    for (const MenuRow &row : menus) {
        addTopLevelMenu(row.name, row.caption(), row.autoEnable);
        QMenu *menu = child(QString::fromLatin1(row.name));
        if (!menu)
            throw Platform::NilObjectException();
        for (const MenuItemRow &item : row.items)
            addItem(menu, item.name, item.caption, item.shortcut, item.kind, item.index);
    }
    giveDesktopKeys();

    // F10 reaches the bar as in GTK programs. Captions carry no "&" marks (they are translatable
    // texts with fixed defaults), so this and Qt's own Alt key (in a window) are the way in.
    keyboardAccess_ = new QAction(this);
    keyboardAccess_->setObjectName(QStringLiteral("MenuBarKeyboardAccess"));
    keyboardAccess_->setShortcut(QKeySequence(Qt::Key_F10));
    keyboardAccess_->setShortcutContext(Qt::WindowShortcut);
    keyboardAccess_->setAutoRepeat(false);
    connect(keyboardAccess_, &QAction::triggered, this, [this] { Platform::runGuarded([this] { openFirstMenu(); }); });
}

void Menu::giveDesktopKeys()
{
    // The table's own shortcuts come first: a desktop key one of them already uses is left out,
    // so no key ever names two commands.
    const QList<QAction *> items = commandActions();
    QList<QKeySequence> taken;
    for (QAction *item : items)
        taken += item->shortcuts();
    for (QAction *item : items) {
        QList<QKeySequence> keys = desktopKeys(kind(item));
        keys.removeIf([&taken](const QKeySequence &key) { return key.isEmpty() || taken.contains(key); });
        if (keys.isEmpty())
            continue;
        // The first is the one the menu shows beside the caption.
        item->setShortcuts(keys);
        taken += keys;
    }
}

QList<QKeySequence> Menu::desktopKeys(ItemKind kind)
{
    QKeySequence::StandardKey standard = QKeySequence::UnknownKey;
    QString fallback;
    switch (kind) {
    case ItemKind::QuitMenuItem:
        standard = QKeySequence::Quit;
        fallback = QStringLiteral("Cmd+Q");
        break;
    case ItemKind::PrefsMenuItem:
        standard = QKeySequence::Preferences;
        fallback = QStringLiteral("Cmd+,");
        break;
    case ItemKind::Plain:
    case ItemKind::AppleMenuItem:
        return {};
    }
    // Qt knows these keys per desktop (Ctrl+Q on GNOME and KDE, Command-Q and Command-, on
    // macOS) and leaves the rest unbound; there the macOS keys stand, mapped as "Cmd+" always is.
    QList<QKeySequence> keys = QKeySequence::keyBindings(standard);
    if (keys.isEmpty())
        keys << shortcutFromText(fallback);
    return keys;
}

void Menu::openFirstMenu()
{
    QAction *first = nullptr;
    const QList<QAction *> tops = actions();
    for (QAction *top : tops) {
        if (top->menu() && top->isVisible() && top->isEnabled()) {
            first = top;
            break;
        }
    }
    if (!first)
        return;
    // In full screen the bar floats and may be hidden; its window keeps it up while a menu of
    // it is open.
    if (auto *holder = qobject_cast<Platform::DocumentWindow *>(window()))
        holder->setMenuBarVisible(true);
    if (!isVisible())
        return;
    setActiveAction(first);
    // As when Qt opens a menu from the keyboard: its first item is selected, so Return chooses
    // it and the arrow keys move from there.
    QMenu *menu = first->menu();
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items) {
        if (!item->isSeparator() && item->isVisible() && item->isEnabled()) {
            menu->setActiveAction(item);
            break;
        }
    }
}

void Menu::addTopLevelMenu(const char *name, const QString &caption, bool autoEnable)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    QAction *item = menu->menuAction();
    item->setObjectName(menu->objectName());
    item->setProperty(AutoEnableProperty, autoEnable);
    menu->setTitle(caption);
    item->setMenuRole(QAction::NoRole);
    connect(menu, &QMenu::aboutToShow, this, &Menu::raiseEnableMenuItems);
    menu->installEventFilter(this);
    addMenu(menu);
}

void Menu::addItem(QMenu *menu, const char *name, QString (*caption)(), const char *shortcut, ItemKind kind,
                   int index)
{
    auto *item = new QAction(this);
    const QString itemName = QString::fromLatin1(name);
    item->setObjectName(itemName);
    item->setProperty(AutoEnableProperty, true);
    if (index >= 0)
        item->setProperty(IndexProperty, index);
    if (caption) {
        item->setProperty(KeyboardShortcutProperty, QString::fromLatin1(shortcut));
        item->setText(caption());
        item->setShortcut(shortcutFromText(QString::fromLatin1(shortcut)));
        // The bar is hidden in full screen and absent from the other windows; the
        // shortcuts must work there all the same.
        item->setShortcutContext(Qt::ApplicationShortcut);
        item->setMenuRole(roleFor(kind));
        connect(item, &QAction::triggered, this, [this, itemName] { dispatcher_.dispatch(itemName); });
    } else {
        // The caption "-" means a separator line; Qt would print the dash beside the line.
        item->setSeparator(true);
        item->setMenuRole(QAction::NoRole);
    }
    menu->addAction(item);
}

void Menu::raiseEnableMenuItems()
{
    // The captions switch with the movie window's state; they are brought up to date each time
    // a menu is about to open, for as long as that window is there to say how.
    if (const std::function<void()> handler = enableMenuItems_)
        Platform::runGuarded(handler);
}

QMenu *Menu::child(const QString &name) const
{
    const QList<QAction *> tops = actions();
    for (QAction *top : tops) {
        if (QMenu *menu = top->menu(); menu && menu->objectName() == name)
            return menu;
    }
    return nullptr;
}

QAction *Menu::findItem(const QString &name) const
{
    const QList<QAction *> tops = actions();
    for (QAction *top : tops) {
        if (top->objectName() == name)
            return top;
        if (QMenu *menu = top->menu()) {
            const QList<QAction *> items = menu->actions();
            for (QAction *item : items) {
                if (item->objectName() == name)
                    return item;
            }
        }
    }
    return nullptr;
}

QList<QAction *> Menu::commandActions() const
{
    QList<QAction *> result;
    const QList<QAction *> tops = actions();
    for (QAction *top : tops) {
        if (QMenu *menu = top->menu()) {
            const QList<QAction *> items = menu->actions();
            for (QAction *item : items) {
                if (!item->isSeparator() && !item->menu())
                    result.append(item);
            }
        }
    }
    return result;
}

bool Menu::autoEnable(const QAction *item)
{
    return item && item->property(AutoEnableProperty).toBool();
}

std::optional<int> Menu::index(const QAction *item)
{
    const QVariant value = item ? item->property(IndexProperty) : QVariant();
    if (!value.isValid())
        return std::nullopt;
    return value.toInt();
}

QString Menu::keyboardShortcut(const QAction *item)
{
    return item ? item->property(KeyboardShortcutProperty).toString() : QString();
}

Menu::ItemKind Menu::kind(const QAction *item)
{
    switch (item ? item->menuRole() : QAction::NoRole) {
    case QAction::AboutRole:
        return ItemKind::AppleMenuItem;
    case QAction::PreferencesRole:
        return ItemKind::PrefsMenuItem;
    case QAction::QuitRole:
        return ItemKind::QuitMenuItem;
    default:
        return ItemKind::Plain;
    }
}

QKeySequence Menu::shortcutFromText(const QString &text)
{
    // The key is the one character after "Cmd+", also where that character is itself "+".
    static const QString prefix = QStringLiteral("Cmd+");
    if (text.size() != prefix.size() + 1 || !text.startsWith(prefix))
        return {};
    const QChar key = text.back().toUpper();
    // Qt's key codes for printable ASCII are the (upper-case) characters themselves.
    if (key.unicode() <= 0x20 || key.unicode() >= 0x7f)
        return {};
    return QKeySequence(QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(key.unicode())));
}

bool Menu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched->parent() != this || !qobject_cast<QMenu *>(watched))
        return QMenuBar::eventFilter(watched, event);
    // On Escape Qt steps back from an open menu to the bar's titles and leaves the keyboard
    // there. The Fusion style draws that state not at all: the menu closes, the keys then go
    // nowhere visible, and in full screen the bar would stay up for it. One Escape leaves the
    // menus altogether, as in GTK programs. Queued: Qt's own step back runs first.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier)
            QMetaObject::invokeMethod(this, &Menu::leaveKeyboardMode, Qt::QueuedConnection);
    }
    return false;
}

void Menu::leaveKeyboardMode()
{
    // Only the state Escape left behind: the bar holding the keyboard with no menu open.
    if (!hasFocus() || !activeAction() || QApplication::activePopupWidget())
        return;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &escape);
}

bool Menu::event(QEvent *event)
{
    const bool result = QMenuBar::event(event);
    if (event->type() == QEvent::ParentChange)
        attachShortcutsToWindow();
    return result;
}

void Menu::attachShortcutsToWindow()
{
    // Qt honours an action's shortcut only while a widget it belongs to is visible. The bar
    // hides in full screen, so the window that holds it carries the actions as well.
    QWidget *holder = window();
    if (holder == this)
        return;
    holder->addActions(commandActions());
    holder->addAction(keyboardAccess_);
}
