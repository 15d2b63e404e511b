// The menu bar as built: structure, captions, shortcuts, item kinds; the menu texts and their
// keys; dispatch by item name from the menus and from the keyboard.
#include "menu/commonmenumodule.h"
#include "menu/menu.h"
#include "menu/menudispatcher.h"
#include "menu/menuitems.h"
#include "menu/menumodule.h"
#include "platform/process/exception.h"
#include "testsupport.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

namespace {

// Test-side classification of a row: TopLevel is the menu action of a top-level menu, and About,
// Prefs and Quit are the three items that structure() maps to Menu's application-menu kinds.
enum class Kind { Plain, About, Prefs, Quit, Separator, TopLevel };

// One expected item of the bar; structure() finds it through Menu::child(menu) and then through
// position in itemsOf(), so a row at position n of 1 or more is that menu's actions()[n-1]; for
// example "Edit" 5 is actions()[4].
struct ItemRow {
    const char *menu;
    int position; // 0: the top-level menu itself
    const char *name;
    const char *caption;
    // An empty sequence means no shortcut is expected; the value is checked against the parsed
    // shortcut text and, except for Quit and Preferences, against the item's own shortcuts().
    QKeySequence shortcut;
    Kind kind;
    // Checked against Menu::autoEnable(item); in the table only the Edit and Help top-level menus
    // carry false.
    bool autoEnable;
    // Separators that share a name, such as the four MovieSeparator and four SizeSeparator rows,
    // are numbered 0 to 3 in order; the one-off Edit and Help separators carry none.
    int index; // -1: none assigned
};

// Builds a one-key sequence with ControlModifier, which Qt shows as Cmd on macOS and as Ctrl
// elsewhere, so the same table holds on both.
QKeySequence cmd(Qt::Key key)
{
    return QKeySequence(QKeyCombination(Qt::ControlModifier, key));
}

// The bar as Reelview's users know it, written out independently of the builder.
const ItemRow kItems[] = {
    {"File", 0, "File", "File", {}, Kind::TopLevel, true, -1},
    {"File", 1, "FileOpen", "Open movie...", cmd(Qt::Key_O), Kind::Plain, true, -1},

    {"Edit", 0, "Edit", "Edit", {}, Kind::TopLevel, false, -1},
    {"Edit", 1, "EditCut", "Cut", cmd(Qt::Key_X), Kind::Plain, true, -1},
    {"Edit", 2, "EditCopy", "Copy", cmd(Qt::Key_C), Kind::Plain, true, -1},
    {"Edit", 3, "EditPaste", "Paste", cmd(Qt::Key_V), Kind::Plain, true, -1},
    {"Edit", 4, "EditClear", "Clear", {}, Kind::Plain, true, -1},
    {"Edit", 5, "EditSeparator", "-", {}, Kind::Separator, true, -1},
    {"Edit", 6, "EditSelectAll", "Select all", cmd(Qt::Key_A), Kind::Plain, true, -1},

    {"MovieMenu", 0, "MovieMenu", "Movie", {}, Kind::TopLevel, true, -1},
    {"MovieMenu", 1, "MoviePlay", "Play", cmd(Qt::Key_P), Kind::Plain, true, -1},
    {"MovieMenu", 2, "MovieStop", "Stop", cmd(Qt::Key_S), Kind::Plain, true, -1},
    {"MovieMenu", 3, "MovieSeparator", "-", {}, Kind::Separator, true, 0},
    {"MovieMenu", 4, "MovieReverse", "Reverse", cmd(Qt::Key_R), Kind::Plain, true, -1},
    {"MovieMenu", 5, "MovieSeparator", "-", {}, Kind::Separator, true, 1},
    {"MovieMenu", 6, "MovieBeginning", "Go to beginning", cmd(Qt::Key_B), Kind::Plain, true, -1},
    {"MovieMenu", 7, "MovieEnd", "Go to end", cmd(Qt::Key_E), Kind::Plain, true, -1},
    {"MovieMenu", 8, "MovieSeparator", "-", {}, Kind::Separator, true, 2},
    {"MovieMenu", 9, "MovieIncreaseRate", "Increase rate", cmd(Qt::Key_Greater), Kind::Plain, true, -1},
    {"MovieMenu", 10, "MovieDecreaseRate", "Decrease rate", cmd(Qt::Key_Less), Kind::Plain, true, -1},
    {"MovieMenu", 11, "MovieResetRate", "Reset rate", cmd(Qt::Key_Equal), Kind::Plain, true, -1},
    {"MovieMenu", 12, "MovieSeparator", "-", {}, Kind::Separator, true, 3},
    {"MovieMenu", 13, "MovieShowHideController", "Hide controller", cmd(Qt::Key_T), Kind::Plain, true, -1},

    {"Size", 0, "Size", "Size", {}, Kind::TopLevel, true, -1},
    {"Size", 1, "SizeFullScreenWindow", "Display in a window", cmd(Qt::Key_F), Kind::Plain, true, -1},
    {"Size", 2, "SizeSeparator", "-", {}, Kind::Separator, true, 0},
    {"Size", 3, "SizeRestoreSize", "Restore original size", cmd(Qt::Key_0), Kind::Plain, true, -1},
    {"Size", 4, "SizeSeparator", "-", {}, Kind::Separator, true, 1},
    {"Size", 5, "SizeEnlarge", "Enlarge", cmd(Qt::Key_Plus), Kind::Plain, true, -1},
    {"Size", 6, "SizeReduce", "Reduce", cmd(Qt::Key_Minus), Kind::Plain, true, -1},
    {"Size", 7, "SizeSeparator", "-", {}, Kind::Separator, true, 2},
    {"Size", 8, "SizeIncreaseWidth", "Increase width", cmd(Qt::Key_6), Kind::Plain, true, -1},
    {"Size", 9, "SizeDecreaseWidth", "Decrease width", cmd(Qt::Key_4), Kind::Plain, true, -1},
    {"Size", 10, "SizeIncreaseHeight", "Increase height", cmd(Qt::Key_8), Kind::Plain, true, -1},
    {"Size", 11, "SizeDecreaseHeight", "Decrease height", cmd(Qt::Key_2), Kind::Plain, true, -1},
    {"Size", 12, "SizeSeparator", "-", {}, Kind::Separator, true, 3},
    {"Size", 13, "SizeRestoreProportions", "Restore proportions", cmd(Qt::Key_5), Kind::Plain, true, -1},

    {"VolumeMenu", 0, "VolumeMenu", "Volume", {}, Kind::TopLevel, true, -1},
    {"VolumeMenu", 1, "VolumeMaximum", "Maximum", cmd(Qt::Key_M), Kind::Plain, true, -1},
    {"VolumeMenu", 2, "VolumeIncrease", "Increase", cmd(Qt::Key_I), Kind::Plain, true, -1},
    {"VolumeMenu", 3, "VolumeDecrease", "Decrease", cmd(Qt::Key_D), Kind::Plain, true, -1},
    {"VolumeMenu", 4, "VolumeMute", "Mute", cmd(Qt::Key_N), Kind::Plain, true, -1},

    {"Help", 0, "Help", "Help", {}, Kind::TopLevel, false, -1},
    {"Help", 1, "HelpWebsite", "Go to the website...", {}, Kind::Plain, true, -1},
    {"Help", 2, "HelpContact", "Contact us...", {}, Kind::Plain, true, -1},
    {"Help", 3, "HelpDocumentation", "Read the documentation...", {}, Kind::Plain, true, -1},
    {"Help", 4, "HelpTranslate", "Translate into another language...", {}, Kind::Plain, true, -1},
    {"Help", 5, "HelpSeparator", "-", {}, Kind::Separator, true, -1},
    {"Help", 6, "AppleAbout", "About...", {}, Kind::About, true, -1},
    {"Help", 7, "ApplePreferences", "Preferences...", {}, Kind::Prefs, true, -1},
    {"Help", 8, "AppleQuit", "Quit", {}, Kind::Quit, true, -1},
};

// Pairs a static text accessor with the translation key it is expected to look up and the English
// it yields when no translator answers.
struct TextRow {
    QString (*text)();
    // In "Class.Member" form; texts() expects this exact string to reach the translator as
    // sourceText.
    const char *key;
    const char *english;
};

// Lists the alternate texts MovieShowControllerText and SizeFullScreenText as well as the captions
// kItems shows on the freshly built bar ("Hide controller", "Display in a window"), so every text
// is checked even when the bar is not showing it.
const TextRow kTexts[] = {
    {&CommonMenuModule::AppleAboutText, "CommonMenuModule.AppleAboutText", "About..."},
    {&CommonMenuModule::ApplePreferencesText, "CommonMenuModule.ApplePreferencesText", "Preferences..."},
    {&CommonMenuModule::AppleQuitText, "CommonMenuModule.AppleQuitText", "Quit"},
    {&CommonMenuModule::EditText, "CommonMenuModule.EditText", "Edit"},
    {&CommonMenuModule::EditCutText, "CommonMenuModule.EditCutText", "Cut"},
    {&CommonMenuModule::EditCopyText, "CommonMenuModule.EditCopyText", "Copy"},
    {&CommonMenuModule::EditPasteText, "CommonMenuModule.EditPasteText", "Paste"},
    {&CommonMenuModule::EditClearText, "CommonMenuModule.EditClearText", "Clear"},
    {&CommonMenuModule::EditSelectAllText, "CommonMenuModule.EditSelectAllText", "Select all"},
    {&CommonMenuModule::HelpText, "CommonMenuModule.HelpText", "Help"},
    {&CommonMenuModule::HelpWebsiteText, "CommonMenuModule.HelpWebsiteText", "Go to the website..."},
    {&CommonMenuModule::HelpContactText, "CommonMenuModule.HelpContactText", "Contact us..."},
    {&CommonMenuModule::HelpDocumentationText, "CommonMenuModule.HelpDocumentationText", "Read the documentation..."},
    {&CommonMenuModule::HelpTranslateText, "CommonMenuModule.HelpTranslateText", "Translate into another language..."},
    {&MenuModule::FileText, "MenuModule.FileText", "File"},
    {&MenuModule::FileOpenText, "MenuModule.FileOpenText", "Open movie..."},
    {&MenuModule::MovieMenuText, "MenuModule.MovieMenuText", "Movie"},
    {&MenuModule::MoviePlayText, "MenuModule.MoviePlayText", "Play"},
    {&MenuModule::MovieStopText, "MenuModule.MovieStopText", "Stop"},
    {&MenuModule::MovieReverseText, "MenuModule.MovieReverseText", "Reverse"},
    {&MenuModule::MovieBeginningText, "MenuModule.MovieBeginningText", "Go to beginning"},
    {&MenuModule::MovieEndText, "MenuModule.MovieEndText", "Go to end"},
    {&MenuModule::MovieIncreaseRateText, "MenuModule.MovieIncreaseRateText", "Increase rate"},
    {&MenuModule::MovieDecreaseRateText, "MenuModule.MovieDecreaseRateText", "Decrease rate"},
    {&MenuModule::MovieResetRateText, "MenuModule.MovieResetRateText", "Reset rate"},
    {&MenuModule::MovieHideControllerText, "MenuModule.MovieHideControllerText", "Hide controller"},
    {&MenuModule::MovieShowControllerText, "MenuModule.MovieShowControllerText", "Show controller"},
    {&MenuModule::SizeText, "MenuModule.SizeText", "Size"},
    {&MenuModule::SizeWindowText, "MenuModule.SizeWindowText", "Display in a window"},
    {&MenuModule::SizeFullScreenText, "MenuModule.SizeFullScreenText", "Display full screen"},
    {&MenuModule::SizeRestoreSizeText, "MenuModule.SizeRestoreSizeText", "Restore original size"},
    {&MenuModule::SizeEnlargeText, "MenuModule.SizeEnlargeText", "Enlarge"},
    {&MenuModule::SizeReduceText, "MenuModule.SizeReduceText", "Reduce"},
    {&MenuModule::SizeIncreaseWidthText, "MenuModule.SizeIncreaseWidthText", "Increase width"},
    {&MenuModule::SizeDecreaseWidthText, "MenuModule.SizeDecreaseWidthText", "Decrease width"},
    {&MenuModule::SizeIncreaseHeightText, "MenuModule.SizeIncreaseHeightText", "Increase height"},
    {&MenuModule::SizeDecreaseHeightText, "MenuModule.SizeDecreaseHeightText", "Decrease height"},
    {&MenuModule::SizeRestoreProportionsText, "MenuModule.SizeRestoreProportionsText", "Restore proportions"},
    {&MenuModule::VolumeMenuText, "MenuModule.VolumeMenuText", "Volume"},
    {&MenuModule::VolumeMaximumText, "MenuModule.VolumeMaximumText", "Maximum"},
    {&MenuModule::VolumeIncreaseText, "MenuModule.VolumeIncreaseText", "Increase"},
    {&MenuModule::VolumeDecreaseText, "MenuModule.VolumeDecreaseText", "Decrease"},
    {&MenuModule::VolumeMuteText, "MenuModule.VolumeMuteText", "Mute"},
};

// Answers every id-based lookup with the id in brackets, so a test sees which key was asked.
class KeyEchoTranslator : public QTranslator {
public:
    // Answers only lookups with a null or empty context, which is how id-based lookups arrive; a
    // null QString means "not translated", so any other lookup falls through to the next
    // translator or to the source text.
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        // The same key echoes the same way for every plural count and disambiguation.
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if ((context && *context) || !sourceText)
            return {};
        // For example, the sourceText "MenuModule.FileText" yields "[MenuModule.FileText]".
        return QStringLiteral("[%1]").arg(QString::fromLatin1(sourceText));
    }
    // A QTranslator with nothing loaded reports itself empty; this one loads no file but must
    // count as holding translations.
    bool isEmpty() const override { return false; }
};

// Every item of one menu in order, the top-level menu first.
QList<QAction *> itemsOf(QMenu *menu)
{
    // Puts the menu action first so that index 0 is the top-level item itself, which matches
    // ItemRow::position 0.
    QList<QAction *> items{menu->menuAction()};
    items += menu->actions();
    return items;
}

} // namespace

// Qt Test runs each private slot in turn, calling cleanup() after each test function and data row;
// slots ending in _data supply the rows for the slot of the same name.
class TestMenuBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void menusInOrderWithTheirItemCounts();
    void structure_data();
    void structure();
    void instanceIsBuiltOnce();

    void shortcutFromText_data();
    void shortcutFromText();

    void texts_data();
    void texts();

    void findsItemsInsideMenusByName();
    void itemAccessorsNeedTheApplication();

    void dispatchOrder_data();
    void dispatchOrder();
    void everyItemDispatchesItsName();
    void shortcutsWorkFromAnotherWindowWithTheBarHidden_data();
    void shortcutsWorkFromAnotherWindowWithTheBarHidden();
};

void TestMenuBar::cleanup()
{
    // Puts the application back after each test; itemAccessorsNeedTheApplication ends it, and the
    // other tests reparent the bar and register dispatcher handlers on it.
    TestSupport::restartApp();
}

// The counts include separators and exclude each menu's own action, so each count equals that
// menu's highest position in kItems: for example, Size gives 9 commands plus 4 separators, which
// is 13.
void TestMenuBar::menusInOrderWithTheirItemCounts()
{
    Menu *bar = Menu::instance();
    QStringList names;
    QList<int> counts;
    const QList<QAction *> tops = bar->actions();
    for (QAction *top : tops) {
        // Every top-level action of the bar must open a submenu; QVERIFY returns on failure, so
        // the next lines never dereference a null menu.
        QVERIFY(top->menu());
        names << top->objectName();
        counts << int(top->menu()->actions().size());
    }
    QCOMPARE(names, (QStringList{"File", "Edit", "MovieMenu", "Size", "VolumeMenu", "Help"}));
    QCOMPARE(counts, (QList<int>{1, 6, 13, 13, 4, 8}));
}

// Adds one row per kItems entry; the tag, for example "MovieMenu 3 MovieSeparator", includes the
// position because separator names repeat.
void TestMenuBar::structure_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kItems)); ++i)
        QTest::addRow("%s %d %s", kItems[i].menu, kItems[i].position, kItems[i].name) << i;
}

// Checks one table row: the name, auto-enable flag, index and shortcut for every item, and then
// the caption, kind and placement according to the row's Kind.
void TestMenuBar::structure()
{
    QFETCH(int, row);
    const ItemRow &expected = kItems[row];
    QMenu *menu = Menu::instance()->child(QString::fromLatin1(expected.menu));
    QVERIFY(menu);
    const QList<QAction *> items = itemsOf(menu);
    // Guards items.at() below, which would fail out of range if the menu were shorter than the
    // table says.
    QVERIFY(expected.position < items.size());
    QAction *item = items.at(expected.position);

    QCOMPARE(item->objectName(), QString::fromLatin1(expected.name));
    QCOMPARE(Menu::autoEnable(item), expected.autoEnable);
    // A table index of -1 must come back as nullopt; for example, MovieMenu position 8 expects
    // Menu::index(item) to be 2.
    QCOMPARE(Menu::index(item), expected.index < 0 ? std::nullopt : std::optional<int>(expected.index));
    // The table's shortcut text; the keys the item answers to are the table's, except for Quit
    // and Preferences, which carry the desktop's own keys with an empty text.
    QCOMPARE(Menu::shortcutFromText(Menu::keyboardShortcut(item)), expected.shortcut);
    // Quit and Preferences hold no shortcut text, so the parse above gives the table's empty
    // sequence, yet the items must still answer to some keys of their own.
    if (expected.kind == Kind::Quit || expected.kind == Kind::Prefs) {
        QCOMPARE(Menu::keyboardShortcut(item), QString());
        QVERIFY(!item->shortcut().isEmpty());
    } else {
        // Every other item holds exactly the table's single sequence or none; for example,
        // FileOpen must give {Ctrl+O}, and EditClear must give an empty list.
        QCOMPARE(item->shortcuts(), expected.shortcut.isEmpty() ? QList<QKeySequence>() : QList{expected.shortcut});
    }

    switch (expected.kind) {
    case Kind::TopLevel:
        // A top-level caption is the menu's title; the row's item is the menu action, which is not
        // compared by text here.
        QCOMPARE(menu->title(), QString::fromLatin1(expected.caption));
        // The item at position 0 is the menu action, so it must point back at the same menu.
        QCOMPARE(item->menu(), menu);
        // Top-level menus carry the Plain kind; the enum has no separate top-level value.
        QCOMPARE(Menu::kind(item), Menu::ItemKind::Plain);
        break;
    case Kind::Separator:
        QVERIFY(item->isSeparator());
        // The caption "-" makes the separator; the line is drawn without the dash.
        QVERIFY(item->text().isEmpty());
        break;
    case Kind::Plain:
    case Kind::About:
    case Kind::Prefs:
    case Kind::Quit: {
        QVERIFY(!item->isSeparator());
        QVERIFY(!item->menu());
        QCOMPARE(item->text(), QString::fromLatin1(expected.caption));
        // Application-wide context lets the keys fire from any window of the application, which
        // shortcutsWorkFromAnotherWindowWithTheBarHidden depends on.
        QCOMPARE(item->shortcutContext(), Qt::ApplicationShortcut);
        // Maps the table's kinds onto Menu::ItemKind: About to AppleMenuItem, Prefs to
        // PrefsMenuItem, Quit to QuitMenuItem, and everything else to Plain.
        const Menu::ItemKind kind = expected.kind == Kind::About   ? Menu::ItemKind::AppleMenuItem
                                    : expected.kind == Kind::Prefs ? Menu::ItemKind::PrefsMenuItem
                                    : expected.kind == Kind::Quit  ? Menu::ItemKind::QuitMenuItem
                                                                   : Menu::ItemKind::Plain;
        QCOMPARE(Menu::kind(item), kind);
        // Anything but the three application-menu items must stay where the bar puts it.
        if (kind == Menu::ItemKind::Plain)
            QCOMPARE(item->menuRole(), QAction::NoRole);
        break;
    }
    }
}

// If a second call to instance() built the bar again onto the same object, the counts would double
// to 12 top-level menus and 26 Size items; they must stay at 6 and 13.
void TestMenuBar::instanceIsBuiltOnce()
{
    Menu *first = Menu::instance();
    Menu *second = Menu::instance();
    QCOMPARE(second, first);
    QCOMPARE(second->actions().size(), 6);
    QCOMPARE(second->child(QStringLiteral("Size"))->actions().size(), 13);
}

void TestMenuBar::shortcutFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("expected");
    QTest::newRow("letter") << "Cmd+O" << cmd(Qt::Key_O);
    // Letters are matched case-insensitively, so "o" gives the same key as "O".
    QTest::newRow("lower-case letter") << "Cmd+o" << cmd(Qt::Key_O);
    QTest::newRow("digit") << "Cmd+0" << cmd(Qt::Key_0);
    // The first '+' separates the modifier from the key and the second '+' is the key itself.
    QTest::newRow("plus is the key after Cmd+") << "Cmd++" << cmd(Qt::Key_Plus);
    QTest::newRow("minus") << "Cmd+-" << cmd(Qt::Key_Minus);
    QTest::newRow("greater") << "Cmd+>" << cmd(Qt::Key_Greater);
    QTest::newRow("less") << "Cmd+<" << cmd(Qt::Key_Less);
    QTest::newRow("equal") << "Cmd+=" << cmd(Qt::Key_Equal);
    // Empty text is how items without a shortcut are written, so it must give no sequence rather
    // than an error.
    QTest::newRow("empty: no shortcut") << "" << QKeySequence();
    QTest::newRow("no key") << "Cmd+" << QKeySequence();
    // Two characters after "Cmd+" are rejected as a whole instead of taking the first one.
    QTest::newRow("two keys") << "Cmd+OP" << QKeySequence();
    // Only the Cmd modifier is recognised, so "Alt+O" gives an empty sequence.
    QTest::newRow("not Cmd") << "Alt+O" << QKeySequence();
}

void TestMenuBar::shortcutFromText()
{
    QFETCH(QString, text);
    QFETCH(QKeySequence, expected);
    QCOMPARE(Menu::shortcutFromText(text), expected);
}

void TestMenuBar::texts_data()
{
    QTest::addColumn<int>("row");
    // Uses the key as the row tag, so a failing row names the text constant directly.
    for (int i = 0; i < int(std::size(kTexts)); ++i)
        QTest::newRow(kTexts[i].key) << i;
}

void TestMenuBar::texts()
{
    QFETCH(int, row);
    const TextRow &t = kTexts[row];
    // With no echo translator installed, the accessor must give its English text.
    QCOMPARE(t.text(), QString::fromLatin1(t.english));

    // The lookup is made with the constant's own key, and made again at every reading.
    KeyEchoTranslator echo;
    // Installing returns true for a non-null translator, and the lookup made while it is installed
    // reaches its translate().
    QVERIFY(QCoreApplication::installTranslator(&echo));
    // The accessor is read while the echo translator is installed, so the result shows which key
    // it asked for.
    const QString translated = t.text();
    // Removed before any comparison: a failing QCOMPARE returns at once, and the translator on the
    // stack would otherwise be destroyed while still installed.
    QCoreApplication::removeTranslator(&echo);
    // For example, the MenuModule.FileText row must read "[MenuModule.FileText]", which proves an
    // id-based lookup with this exact key.
    QCOMPARE(translated, QStringLiteral("[%1]").arg(QString::fromLatin1(t.key)));
    // Reading again after removal must give English again, so the accessor must not keep the
    // echoed result from the earlier reading.
    QCOMPARE(t.text(), QString::fromLatin1(t.english));
}

void TestMenuBar::findsItemsInsideMenusByName()
{
    Menu *bar = Menu::instance();
    // findItem searches inside the submenus; SizeFullScreenWindow is Size's first command
    // (position 1 in the table).
    QAction *item = bar->findItem(QStringLiteral("SizeFullScreenWindow"));
    QVERIFY(item);
    QCOMPARE(item, bar->child(QStringLiteral("Size"))->actions().first());
    // MovieShowHideController is the last action of MovieMenu, at position 13.
    QCOMPARE(bar->findItem(QStringLiteral("MovieShowHideController")),
             bar->child(QStringLiteral("MovieMenu"))->actions().last());
    // A top-level name finds that menu's action, not the menu itself.
    QCOMPARE(bar->findItem(QStringLiteral("Help")), bar->child(QStringLiteral("Help"))->menuAction());
    // An unknown name gives null rather than throwing.
    QVERIFY(!bar->findItem(QStringLiteral("NoSuchItem")));
    // Child names top-level menus only.
    QVERIFY(!bar->child(QStringLiteral("FileOpen")));
}

void TestMenuBar::itemAccessorsNeedTheApplication()
{
    // Without an application object there is no bar: the accessors must say so, not crash.
    TestSupport::endApp();
    // The guard starts the application again even when a failing QVERIFY returns early, so
    // cleanup() finds an application to restart.
    const auto restart = qScopeGuard([] { TestSupport::startApp(); });
    // Asking for the existing instance must not build a bar when there is no application.
    QVERIFY(!Menu::existingInstance());
    // The free item accessors must throw NilObjectException when there is no bar.
    QVERIFY_THROWS_EXCEPTION(Platform::NilObjectException, SizeFullScreenWindow());
    QVERIFY_THROWS_EXCEPTION(Platform::NilObjectException, MovieShowHideController());
}

void TestMenuBar::dispatchOrder_data()
{
    // Each handler: "" none, "true", "false", "throw".
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("application");
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::addColumn<bool>("expectedResult");
    QTest::addColumn<int>("expectedReports");
    // A window handler that returns true ends the dispatch, so the application handler never runs.
    QTest::newRow("window true stops") << "true" << "true" << QStringList{"window"} << true << 0;
    QTest::newRow("window false, application runs") << "false" << "true" << QStringList{"window", "application"} << true << 0;
    QTest::newRow("window false, application false") << "false" << "false" << QStringList{"window", "application"} << false << 0;
    QTest::newRow("window only, false") << "false" << "" << QStringList{"window"} << false << 0;
    QTest::newRow("application only") << "" << "true" << QStringList{"application"} << true << 0;
    // With no handler registered the name is simply not handled: the result is false and nothing
    // is reported.
    QTest::newRow("no handler") << "" << "" << QStringList{} << false << 0;
    // A throw ends the command at once: the application handler is skipped even though it would
    // return true, the result is false, and the exception is reported once.
    QTest::newRow("window throws: reported, command ends") << "throw" << "true" << QStringList{"window"} << false << 1;
    QTest::newRow("application throws: reported") << "false" << "throw" << QStringList{"window", "application"} << false << 1;
}

void TestMenuBar::dispatchOrder()
{
    QFETCH(QString, window);
    QFETCH(QString, application);
    QFETCH(QStringList, expectedCalls);
    QFETCH(bool, expectedResult);
    QFETCH(int, expectedReports);

    // A name of its own per row, none of the bar's: only this row's handlers answer to it.
    const QString name = QStringLiteral("TestCommand ") + QString::fromLatin1(QTest::currentDataTag());
    QStringList calls;
    int reports = 0;
    // Counts each exception that dispatch passes to the unhandled-exception handler instead of
    // letting it escape from dispatch().
    Platform::setUnhandledExceptionHandler([&reports](const std::exception *) { ++reports; });
    // Builds a handler that records who ran, then throws if behaviour is "throw" and otherwise
    // returns whether behaviour is "true".
    auto handler = [&calls](const QString &who, const QString &behaviour) -> MenuDispatcher::Handler {
        return [&calls, who, behaviour] {
            calls << who;
            if (behaviour == QLatin1String("throw"))
                throw Platform::NilObjectException();
            return behaviour == QLatin1String("true");
        };
    };
    auto &dispatcher = MenuDispatcher::instance();
    // An empty column means no handler of that kind is registered, which is how the "no handler"
    // and one-sided rows are set up.
    if (!window.isEmpty())
        dispatcher.registerWindowHandler(name, handler(QStringLiteral("window"), window));
    if (!application.isEmpty())
        dispatcher.registerApplicationHandler(name, handler(QStringLiteral("application"), application));

    QCOMPARE(dispatcher.dispatch(name), expectedResult);
    QCOMPARE(calls, expectedCalls);
    QCOMPARE(reports, expectedReports);
}

void TestMenuBar::everyItemDispatchesItsName()
{
    Menu *bar = Menu::instance();
    const QList<QAction *> items = bar->commandActions();
    // Command actions leave out the top-level menus and the separators: File 1, Edit 5, Movie 9,
    // Size 9, Volume 4 and Help 7 (four pages plus About, Preferences and Quit), which makes 35.
    QCOMPARE(items.size(), 1 + 5 + 9 + 9 + 4 + 7);

    QStringList dispatched;
    QStringList expected;
    for (QAction *item : items) {
        const QString name = item->objectName();
        expected << name;
        // Handled here: the application's own commands (Quit, the Help pages) don't run after it.
        MenuDispatcher::instance().registerWindowHandler(name, [&dispatched, name] {
            dispatched << name;
            return true;
        });
    }
    for (QAction *item : items)
        item->trigger();
    QCOMPARE(dispatched, expected);
}

void TestMenuBar::shortcutsWorkFromAnotherWindowWithTheBarHidden_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("command");
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << "FileOpen";
    QTest::newRow("Ctrl+T") << int(Qt::Key_T) << "MovieShowHideController";
    QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << "SizeEnlarge";
    QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << "SizeReduce";
    QTest::newRow("Ctrl+>") << int(Qt::Key_Greater) << "MovieIncreaseRate";
    QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << "MovieResetRate";
    QTest::newRow("Ctrl+0") << int(Qt::Key_0) << "SizeRestoreSize";
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << "VolumeMute";
    // The desktop's keys for its own items (the offscreen desktop names none: the fallbacks).
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << "AppleQuit";
    QTest::newRow("Ctrl+,") << int(Qt::Key_Comma) << "ApplePreferences";
    // Ctrl+< must reach MovieDecreaseRate in the same way as Ctrl+> reaches MovieIncreaseRate.
    QTest::newRow("Ctrl+<") << int(Qt::Key_Less) << "MovieDecreaseRate";
}

void TestMenuBar::shortcutsWorkFromAnotherWindowWithTheBarHidden()
{
    QFETCH(int, key);
    QFETCH(QString, command);

    Menu *bar = Menu::instance();
    // Stands in for the movie window: the bar lives in it and is hidden, as in full screen.
    QWidget holder;
    // The bar becomes a child of the holder window, so its shortcuts live in a window that is
    // neither active nor showing the bar.
    bar->setParent(&holder);
    // The bar belongs to the application; the stand-in window must not take it down.
    const auto detach = qScopeGuard([bar] { bar->setParent(nullptr); });
    holder.show();
    // Hidden after the holder is shown, so the actions stay in a hidden widget while the keys are
    // pressed.
    bar->hide();
    QWidget other;
    other.show();
    other.activateWindow();
    // Waits until the other window is truly active; otherwise the first key click could land
    // before focus moves and the test would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&other));

    QStringList dispatched;
    // Handlers are registered for every command, so a key that reached the wrong item would show
    // up as a wrong name in the list.
    for (QAction *item : bar->commandActions()) {
        const QString name = item->objectName();
        // Handled here: the application's own commands (Quit, Preferences) don't run after it.
        MenuDispatcher::instance().registerWindowHandler(name, [&dispatched, name] {
            dispatched << name;
            return true;
        });
    }
    // One click into the other window and one into the holder; with application-wide shortcuts
    // both must reach the same item, so the command is recorded twice.
    QTest::keyClick(&other, static_cast<Qt::Key>(key), Qt::ControlModifier);
    QTest::keyClick(&holder, static_cast<Qt::Key>(key), Qt::ControlModifier);
    QCOMPARE(dispatched, (QStringList{command, command}));
}

REELVIEW_TEST_MAIN(TestMenuBar)
#include "tst_menu_bar.moc"
