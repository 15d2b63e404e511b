#include "app/menu.h"

#include "app/commonmenumodule.h"
#include "app/menudispatcher.h"
#include "app/menumodule.h"
#include "platform/exception.h"
#include "player/mainwindow.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPointer>

namespace {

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

// The captions switch with the movie window's state; they are brought up to date each time a
// menu is about to open, for as long as the window exists.
void raiseEnableMenuItems()
{
    if (MainWindow *window = MainWindow::existingInstance())
        Platform::runGuarded([window] { window->Event_EnableMenuItems(); });
}

} // namespace

Menu *Menu::instance()
{
    // A QPointer, not a plain pointer: should a window ever take the bar down with it, the next
    // caller gets a new bar instead of a dangling one.
    static QPointer<Menu> bar;
    if (!bar)
        bar = new Menu;
    return bar;
}

Menu::Menu()
{
    buildFileMenu();
    buildEditMenu();
    buildMovieMenu();
    buildSizeMenu();
    buildVolumeMenu();
    buildHelpMenu();
}

void Menu::buildFileMenu()
{
    addTopLevelMenu("File", MenuModule::FileText(), true);
    addItems("File", {
        {"FileOpen", &MenuModule::FileOpenText, "Cmd+O"},
    });
}

void Menu::buildEditMenu()
{
    addTopLevelMenu("Edit", CommonMenuModule::EditText(), false);
    addItems("Edit", {
        {"EditCut", &CommonMenuModule::EditCutText, "Cmd+X"},
        {"EditCopy", &CommonMenuModule::EditCopyText, "Cmd+C"},
        {"EditPaste", &CommonMenuModule::EditPasteText, "Cmd+V"},
        {"EditClear", &CommonMenuModule::EditClearText, ""},
        {"EditSeparator", nullptr},
        {"EditSelectAll", &CommonMenuModule::EditSelectAllText, "Cmd+A"},
    });
}

void Menu::buildMovieMenu()
{
    addTopLevelMenu("MovieMenu", MenuModule::MovieMenuText(), true);
    addItems("MovieMenu", {
        {"MoviePlay", &MenuModule::MoviePlayText, "Cmd+P"},
        {"MovieStop", &MenuModule::MovieStopText, "Cmd+S"},
        {"MovieSeparator", nullptr, "", ItemKind::Plain, 0},
        {"MovieReverse", &MenuModule::MovieReverseText, "Cmd+R"},
        {"MovieSeparator", nullptr, "", ItemKind::Plain, 1},
        {"MovieBeginning", &MenuModule::MovieBeginningText, "Cmd+B"},
        {"MovieEnd", &MenuModule::MovieEndText, "Cmd+E"},
        {"MovieSeparator", nullptr, "", ItemKind::Plain, 2},
        {"MovieIncreaseRate", &MenuModule::MovieIncreaseRateText, "Cmd+>"},
        {"MovieDecreaseRate", &MenuModule::MovieDecreaseRateText, "Cmd+<"},
        {"MovieResetRate", &MenuModule::MovieResetRateText, "Cmd+="},
        {"MovieSeparator", nullptr, "", ItemKind::Plain, 3},
        // Offers to hide: the caption of a player with its controller shown, until the movie
        // window first updates it.
        {"MovieShowHideController", &MenuModule::MovieHideControllerText, "Cmd+T"},
    });
}

void Menu::buildSizeMenu()
{
    addTopLevelMenu("Size", MenuModule::SizeText(), true);
    addItems("Size", {
        {"SizeFullScreenWindow", &MenuModule::SizeWindowText, "Cmd+F"},
        {"SizeSeparator", nullptr, "", ItemKind::Plain, 0},
        {"SizeRestoreSize", &MenuModule::SizeRestoreSizeText, "Cmd+0"},
        {"SizeSeparator", nullptr, "", ItemKind::Plain, 1},
        {"SizeEnlarge", &MenuModule::SizeEnlargeText, "Cmd++"},
        {"SizeReduce", &MenuModule::SizeReduceText, "Cmd+-"},
        {"SizeSeparator", nullptr, "", ItemKind::Plain, 2},
        {"SizeIncreaseWidth", &MenuModule::SizeIncreaseWidthText, "Cmd+6"},
        {"SizeDecreaseWidth", &MenuModule::SizeDecreaseWidthText, "Cmd+4"},
        {"SizeIncreaseHeight", &MenuModule::SizeIncreaseHeightText, "Cmd+8"},
        {"SizeDecreaseHeight", &MenuModule::SizeDecreaseHeightText, "Cmd+2"},
        {"SizeSeparator", nullptr, "", ItemKind::Plain, 3},
        {"SizeRestoreProportions", &MenuModule::SizeRestoreProportionsText, "Cmd+5"},
    });
}

void Menu::buildVolumeMenu()
{
    addTopLevelMenu("VolumeMenu", MenuModule::VolumeMenuText(), true);
    addItems("VolumeMenu", {
        {"VolumeMaximum", &MenuModule::VolumeMaximumText, "Cmd+M"},
        {"VolumeIncrease", &MenuModule::VolumeIncreaseText, "Cmd+I"},
        {"VolumeDecrease", &MenuModule::VolumeDecreaseText, "Cmd+D"},
        {"VolumeMute", &MenuModule::VolumeMuteText, "Cmd+N"},
    });
}

void Menu::buildHelpMenu()
{
    addTopLevelMenu("Help", CommonMenuModule::HelpText(), false);
    // About, Preferences and Quit end the Help menu here; a desktop with an application menu
    // (macOS) moves them there by their roles.
    addItems("Help", {
        {"HelpWebsite", &CommonMenuModule::HelpWebsiteText, ""},
        {"HelpContact", &CommonMenuModule::HelpContactText, ""},
        {"HelpDocumentation", &CommonMenuModule::HelpDocumentationText, ""},
        {"HelpTranslate", &CommonMenuModule::HelpTranslateText, ""},
        {"HelpSeparator", nullptr},
        {"AppleAbout", &CommonMenuModule::AppleAboutText, "", ItemKind::AppleMenuItem},
        {"ApplePreferences", &CommonMenuModule::ApplePreferencesText, "", ItemKind::PrefsMenuItem},
        {"AppleQuit", &CommonMenuModule::AppleQuitText, "", ItemKind::QuitMenuItem},
    });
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
    connect(menu, &QMenu::aboutToShow, this, &raiseEnableMenuItems);
    addMenu(menu);
}

void Menu::addItems(const char *menuName, std::initializer_list<ItemSpec> items)
{
    for (const ItemSpec &spec : items) {
        auto *item = new QAction(this);
        const QString name = QString::fromLatin1(spec.name);
        item->setObjectName(name);
        item->setProperty(AutoEnableProperty, true);
        if (spec.index >= 0)
            item->setProperty(IndexProperty, spec.index);
        if (spec.caption) {
            item->setText(spec.caption());
            item->setShortcut(shortcutFromText(QString::fromLatin1(spec.shortcut)));
            // The bar is hidden in full screen and absent from the other windows; the
            // shortcuts must work there all the same.
            item->setShortcutContext(Qt::ApplicationShortcut);
            item->setMenuRole(roleFor(spec.kind));
            connect(item, &QAction::triggered, this, [name] { MenuDispatcher::instance().dispatch(name); });
        } else {
            // The caption "-" means a separator line; Qt would print the dash beside the line.
            item->setSeparator(true);
            item->setMenuRole(QAction::NoRole);
        }
        QMenu *menu = child(QString::fromLatin1(menuName));
        if (!menu)
            throw Platform::NilObjectException();
        menu->addAction(item);
    }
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
}
