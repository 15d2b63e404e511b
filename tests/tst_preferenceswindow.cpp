// The Preferences window and its two panels: geometry, captions, the values each control shows
// and writes, OK, Return and Escape, the window's position, closing, and what the values do
// later (the next movie, the next launch, the quit).
#include "app/app.h"
#include "dialogs/captionfont.h"
#include "dialogs/checkforupdatecontainercontrol.h"
#include "dialogs/preferenceswindow.h"
#include "dialogs/resetpreferencescontainercontrol.h"
#include "menu/menudispatcher.h"
#include "platform/movie/movieplayer.h"
#include "platform/process/appidentity.h"
#include "player/mainwindow.h"
#include "prefs/preferencesmodule.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTranslator>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace {

// Starting preference values for a test. Braced lists fill the fields in declaration order
// (display, automaticPlay, checkForUpdate, reset, left, top), and fields left out keep these
// defaults. So {2} means display 2 with automatic play on, and {0, true, false, false, 200, 150}
// adds a stored position. A left or top of -1 is the "none stored" case of storedPositions_data.
struct Values {
    int display = 0;
    bool automaticPlay = true;
    bool checkForUpdate = false;
    bool reset = false;
    int left = -1;
    int top = -1;
};

// Writes the values straight into PreferencesModule's static members, without any preference file.
// freshWindow calls it between the restart and instance(), so the window is created from these
// values. Tests that never create the window through freshWindow call it before dispatching the
// command.
void setValues(const Values &v)
{
    PreferencesModule::display_ = v.display;
    PreferencesModule::automaticPlay_ = v.automaticPlay;
    PreferencesModule::checkForUpdate_ = v.checkForUpdate;
    PreferencesModule::resetPreferences_ = v.reset;
    PreferencesModule::preferencesWindowLeft_ = v.left;
    PreferencesModule::preferencesWindowTop_ = v.top;
}

// A window as the first Preferences command of a launch with these values finds it.
PreferencesWindow *freshWindow(const Values &v = {})
{
    // The restart comes first, so that no earlier window or value is left over. setValues then
    // overwrites the fresh values before instance() builds the window.
    TestSupport::restartApp();
    setValues(v);
    return PreferencesWindow::instance();
}

// Returns false when the window is not exposed in time, so callers wrap it in QVERIFY and the test
// stops there instead of checking a window that isn't on screen.
bool showAndWait(QWidget *w)
{
    w->show();
    return QTest::qWaitForWindowExposed(w);
}

// Every control by the name it is registered under ("DisplayRadioButton1": element 1).
QWidget *control(PreferencesWindow *w, const QString &name)
{
    // Maps each name used in the data tables to its accessor. An unknown name returns nullptr,
    // which makes controls() fail at its QVERIFY(c) rather than crash later.
    if (name == u"OpenGroupBox")
        return w->OpenGroupBox();
    // Reads only the last character as a digit: "DisplayRadioButton2" gives element 2.
    if (name.startsWith(u"DisplayRadioButton"))
        return w->DisplayRadioButton(name.back().digitValue());
    if (name == u"AutomaticPlayCheckBox")
        return w->AutomaticPlayCheckBox();
    if (name == u"MainCheckForUpdateContainerControl")
        return w->MainCheckForUpdateContainerControl();
    if (name == u"MainResetPreferencesContainerControl")
        return w->MainResetPreferencesContainerControl();
    // Both check boxes belong to their panels, so they are reached through the panel accessor.
    if (name == u"CheckCheckBox")
        return w->MainCheckForUpdateContainerControl()->CheckCheckBox();
    if (name == u"ResetCheckBox")
        return w->MainResetPreferencesContainerControl()->ResetCheckBox();
    if (name == u"OKPushButton")
        return w->OKPushButton();
    return nullptr;
}

// The group box is tested first because QGroupBox is not a QAbstractButton. The panels match
// neither type and give an empty string, which is what controls_data expects for them and what
// makes controls() skip their font checks.
QString caption(QWidget *c)
{
    if (auto *box = qobject_cast<QGroupBox *>(c))
        return box->title();
    if (auto *button = qobject_cast<QAbstractButton *>(c))
        return button->text();
    return {};
}

// Where a person clicks a radio button or check box: on its indicator.
void clickIndicator(QWidget *c)
{
    // The x of 6 sits on the indicator at the control's left edge: for a 280x20 control the click
    // lands at (6, 10). Sending press and release events takes the path a person's click takes,
    // unlike setting the checked state directly.
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(6, c->height() / 2));
}

QString preferenceFile()
{
    // The file is named after the application inside the preferences folder. Tests read it after
    // App::Event_Close to see what the quit wrote.
    return QDir(Platform::preferencesFolder()).filePath(Platform::applicationName());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so the later contains() checks fail
    // instead of erroring.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A QtTest suite: each private slot is a test function, and each *_data slot supplies the rows its
// partner runs once per row. QtTest calls cleanup() after every test function.
class TestPreferencesWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void createdHiddenOnce();
    void windowProperties();
    void controls_data();
    void controls();
    void captionsFitTheirControls_data();
    void captionsFitTheirControls();
    void tabOrder();
    void openingStates_data();
    void openingStates();
    void outOfRangeDisplaySurvivesASave_data();
    void outOfRangeDisplaySurvivesASave();
    void clicks_data();
    void clicks();
    void keyboardChanges();
    void preferencesCommandShowsModeless();
    void okHidesAndTheSameWindowComesBack();
    void returnAndEscape_data();
    void returnAndEscape();
    void storedPositions_data();
    void storedPositions();
    void adjustedPositionIsStored();
    void movingStoresTheContentArea();
    void closeRequestHidesAndKeepsValues();
    void nextMovieObeysTheWindow();
    void checkForUpdateReachesTheNextLaunch();
    void resetSetThenCleared();
    void resetSetDeletesTheFileAtQuit();
    void textsComeFromTheCatalogue();
};

// Each test ends with a restarted application and no preference file. This lets the next test
// start with no window, which createdHiddenOnce and textsComeFromTheCatalogue assert. It also lets
// resetSetDeletesTheFileAtQuit judge the file only by what its own quits wrote.
void TestPreferencesWindow::cleanup()
{
    TestSupport::restartApp();
    QFile::remove(preferenceFile());
}

// instance() creates the window on first use and leaves it hidden; existingInstance() only reports
// it. The command is dispatched twice, the second time while the window is already shown. The
// top-level widgets are then counted, which would catch a second PreferencesWindow that instance()
// itself would not return.
void TestPreferencesWindow::createdHiddenOnce()
{
    QVERIFY(!PreferencesWindow::existingInstance());
    PreferencesWindow *w = PreferencesWindow::instance();
    QVERIFY(w);
    QVERIFY(!w->isVisible());
    QCOMPARE(PreferencesWindow::instance(), w);
    QCOMPARE(PreferencesWindow::existingInstance(), w);

    MenuDispatcher::instance().dispatch(QStringLiteral("ApplePreferences"));
    MenuDispatcher::instance().dispatch(QStringLiteral("ApplePreferences"));
    QCOMPARE(PreferencesWindow::instance(), w);
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        windows += qobject_cast<PreferencesWindow *>(top) ? 1 : 0;
    QCOMPARE(windows, 1);
}

// The window is a plain top-level window of fixed size 320x280, with no modality, and is not
// deleted on close.
void TestPreferencesWindow::windowProperties()
{
    PreferencesWindow *w = freshWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Preferences"));
    QVERIFY(w->isWindow());
    QCOMPARE(w->geometry().size(), QSize(320, 280));
    // Fixed: the person can't resize it.
    QCOMPARE(w->minimumSize(), QSize(320, 280));
    QCOMPARE(w->maximumSize(), QSize(320, 280));
    const Qt::WindowFlags flags = w->windowFlags();
    // WindowType_Mask keeps only the type bits, so this checks for Qt::Window rather than a dialog
    // or tool window. With CustomizeWindowHint only the hints set are drawn: a title and a
    // minimise button, with no close or maximise button.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Window);
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(w->windowModality(), Qt::NonModal);
    // Without WA_DeleteOnClose, closing only hides the object, which
    // okHidesAndTheSameWindowComesBack and closeRequestHidesAndKeepsValues rely on.
    QVERIFY(!w->testAttribute(Qt::WA_DeleteOnClose));
}

// Each row names a control, its parent's objectName, its rectangle in window coordinates, its
// caption and the class it must inherit. The group box rows step down by 30 pixels (40, 70, 100,
// 130). The two panels sit at y 170 and 210. Each panel's check box has the same window rectangle
// as its panel, so it fills the panel from its local (0, 0).
void TestPreferencesWindow::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry"); // in window coordinates
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("kind");
    QTest::newRow("group box") << "OpenGroupBox" << "PreferencesWindow" << QRect(10, 10, 300, 150)
                               << "At movie opening" << "QGroupBox";
    QTest::newRow("radio 0") << "DisplayRadioButton0" << "OpenGroupBox" << QRect(20, 40, 280, 20)
                             << "Full screen without proportions." << "QRadioButton";
    QTest::newRow("radio 1") << "DisplayRadioButton1" << "OpenGroupBox" << QRect(20, 70, 280, 20)
                             << "Full screen with proportions." << "QRadioButton";
    QTest::newRow("radio 2") << "DisplayRadioButton2" << "OpenGroupBox" << QRect(20, 100, 280, 20)
                             << "Window with proportions." << "QRadioButton";
    QTest::newRow("automatic play") << "AutomaticPlayCheckBox" << "OpenGroupBox" << QRect(20, 130, 280, 20)
                                    << "Play automatically." << "QCheckBox";
    QTest::newRow("update panel") << "MainCheckForUpdateContainerControl" << "PreferencesWindow"
                                  << QRect(10, 170, 300, 30) << QString() << "CheckForUpdateContainerControl";
    QTest::newRow("update box fills its panel") << "CheckCheckBox" << "MainCheckForUpdateContainerControl"
                                                << QRect(10, 170, 300, 30)
                                                << "Automatically check for update at launch." << "QCheckBox";
    QTest::newRow("reset panel") << "MainResetPreferencesContainerControl" << "PreferencesWindow"
                                 << QRect(10, 210, 300, 30) << QString() << "ResetPreferencesContainerControl";
    QTest::newRow("reset box fills its panel") << "ResetCheckBox" << "MainResetPreferencesContainerControl"
                                               << QRect(10, 210, 300, 30) << "Reset the preferences at next launch."
                                               << "QCheckBox";
    QTest::newRow("OK") << "OKPushButton" << "PreferencesWindow" << QRect(260, 250, 50, 20) << "OK" << "QPushButton";
}

void TestPreferencesWindow::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, kind);
    PreferencesWindow *w = freshWindow();
    // As created (hidden) and as the person sees it.
    for (bool shown : {false, true}) {
        if (shown)
            QVERIFY(showAndWait(w));
        QWidget *c = control(w, name);
        QVERIFY(c);
        QVERIFY(c->inherits(kind.toLatin1()));
        QCOMPARE(c->parentWidget()->objectName(), parent);
        QCOMPARE(c->window(), w);
        // mapTo adds up the offsets of every parent between the control and the window. A radio
        // button at local (10, 30) in the group box at (10, 10) maps to (20, 40), as the table
        // expects.
        QCOMPARE(QRect(c->mapTo(w, QPoint(0, 0)), c->size()), geometry);
        QCOMPARE(::caption(c), caption);
        QVERIFY(c->isVisibleTo(w));
        QVERIFY(c->isEnabled());
        if (!caption.isEmpty()) {
            // Only captioned controls are checked for font: the pixel size from
            // Dialogs::captionPixelSize, the application font's family, and no bold, italic or
            // underline.
            QCOMPARE(c->font().pixelSize(), Dialogs::captionPixelSize);
            QCOMPARE(c->font().family(), QApplication::font().family());
            QVERIFY(!c->font().bold() && !c->font().italic() && !c->font().underline());
        }
    }
    // The three radio buttons share the objectName "DisplayRadioButton" and carry their element
    // number in IndexProperty. Every other control's objectName is the name it is registered
    // under. For "DisplayRadioButton1" the index is "1", the objectName must be
    // "DisplayRadioButton" and the property must be 1.
    const QString index = name.startsWith(u"DisplayRadioButton") ? QString(name.back()) : QString();
    QCOMPARE(control(w, name)->objectName(), index.isEmpty() ? name : QStringLiteral("DisplayRadioButton"));
    if (!index.isEmpty())
        QCOMPARE(control(w, name)->property(PreferencesWindow::IndexProperty).toInt(), index.toInt());
}

void TestPreferencesWindow::captionsFitTheirControls_data()
{
    QTest::addColumn<QString>("name");
    // Only the controls that have a caption are listed; the two panels have none.
    for (const char *name : {"OpenGroupBox", "DisplayRadioButton0", "DisplayRadioButton1", "DisplayRadioButton2",
                             "AutomaticPlayCheckBox", "CheckCheckBox", "ResetCheckBox", "OKPushButton"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Nothing is clipped at the fixed geometry: each caption, with its indicator or frame, has room
// in its control (on a 96-dpi screen and on a high-DPI one: see the suite's screens).
void TestPreferencesWindow::captionsFitTheirControls()
{
    QFETCH(QString, name);
    PreferencesWindow *w = freshWindow();
    QVERIFY(showAndWait(w));
    QWidget *c = control(w, name);
    const QFontMetrics metrics(c->font());
    // The text width in the control's own font is the least room its caption needs.
    const int textWidth = metrics.horizontalAdvance(caption(c));
    if (auto *box = qobject_cast<QGroupBox *>(c)) {
        // The style computes the label rectangle from an option filled as the group box would fill
        // it when painting. That rectangle must lie inside the box, be at least as wide as the
        // title and end above the first radio button.
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        QVERIFY2(box->rect().contains(label), qPrintable(QStringLiteral("label %1,%2 %3x%4").arg(label.x()).arg(label.y()).arg(label.width()).arg(label.height())));
        QVERIFY(label.width() >= textWidth);
        // The label stays above the first radio button.
        QVERIFY(label.bottom() < w->DisplayRadioButton(0)->geometry().top());
    } else if (auto *button = qobject_cast<QPushButton *>(c)) {
        // SE_PushButtonContents is the area inside the button's frame and margins, so "OK" must
        // fit within it in both width and line height.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        QVERIFY2(contents.width() >= textWidth, qPrintable(QString::number(contents.width())));
        QVERIFY(contents.height() >= metrics.height());
    } else {
        // Indicator, spacing and text, as the style lays them out.
        const QSize needed = c->sizeHint();
        QVERIFY2(needed.width() <= c->width() && needed.height() <= c->height(),
                 qPrintable(QStringLiteral("%1x%2 needed in %3x%4")
                                .arg(needed.width()).arg(needed.height()).arg(c->width()).arg(c->height())));
    }
}

// The expected list repeats "DisplayRadioButton" three times because all three radio buttons share
// that objectName.
void TestPreferencesWindow::tabOrder()
{
    PreferencesWindow *w = freshWindow();
    // The focus chain: the group box's buttons, its check box, the two panels' boxes, OK.
    const QStringList expected = {"DisplayRadioButton", "DisplayRadioButton", "DisplayRadioButton",
                                  "AutomaticPlayCheckBox", "CheckCheckBox", "ResetCheckBox", "OKPushButton"};
    QStringList chain;
    // The focus chain is circular, so walking it from the window returns to the window. Only
    // widgets that accept Tab focus are kept.
    for (QWidget *c = w->nextInFocusChain(); c != w; c = c->nextInFocusChain()) {
        if (c->focusPolicy() & Qt::TabFocus)
            chain << c->objectName();
    }
    QCOMPARE(chain, expected);
    QCOMPARE(w->DisplayRadioButton(0)->nextInFocusChain(), w->DisplayRadioButton(1));
    QCOMPARE(w->DisplayRadioButton(1)->nextInFocusChain(), w->DisplayRadioButton(2));
    // The group box and the panels take no focus themselves.
    QCOMPARE(w->OpenGroupBox()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w->MainCheckForUpdateContainerControl()->focusPolicy(), Qt::NoFocus);
    QCOMPARE(w->MainResetPreferencesContainerControl()->focusPolicy(), Qt::NoFocus);

    // Tab walks it: the selected radio button stands for its group, as on every Qt desktop.
    QVERIFY(showAndWait(w));
    // The window must be active before focus moves and key clicks behave as they do for a person.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->DisplayRadioButton(0)->setFocus();
    QStringList walked;
    // Five Tabs from radio button 0: four stops, then a wrap back into the group. With display 0,
    // the radio button reached on the wrap is element 0, the selected one, so elements 1 and 2
    // never get a stop of their own.
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(walked, (QStringList{"AutomaticPlayCheckBox", "CheckCheckBox", "ResetCheckBox", "OKPushButton",
                                  "DisplayRadioButton"}));
}

// "selected" gives the expected checked state of radio buttons 0, 1 and 2. Display values outside
// 0 to 2, such as 3 and -1, check none of them.
void TestPreferencesWindow::openingStates_data()
{
    QTest::addColumn<int>("display");
    QTest::addColumn<bool>("automaticPlay");
    QTest::addColumn<bool>("checkForUpdate");
    QTest::addColumn<QList<bool>>("selected");
    QTest::newRow("defaults") << 0 << true << false << QList<bool>{true, false, false};
    QTest::newRow("DISPLAY 1, no automatic play") << 1 << false << false << QList<bool>{false, true, false};
    QTest::newRow("DISPLAY 2, update check") << 2 << true << true << QList<bool>{false, false, true};
    QTest::newRow("DISPLAY 3") << 3 << false << true << QList<bool>{false, false, false};
    QTest::newRow("DISPLAY -1") << -1 << true << false << QList<bool>{false, false, false};
}

void TestPreferencesWindow::openingStates()
{
    QFETCH(int, display);
    QFETCH(bool, automaticPlay);
    QFETCH(bool, checkForUpdate);
    QFETCH(QList<bool>, selected);
    // The reset field keeps its default false, so the reset box must open unchecked whatever the
    // other values are.
    PreferencesWindow *w = freshWindow({display, automaticPlay, checkForUpdate});
    for (int i = 0; i < 3; ++i)
        QCOMPARE(w->DisplayRadioButton(i)->isChecked(), selected.at(i));
    QCOMPARE(w->AutomaticPlayCheckBox()->isChecked(), automaticPlay);
    QCOMPARE(w->MainCheckForUpdateContainerControl()->CheckCheckBox()->isChecked(), checkForUpdate);
    QVERIFY(!w->MainResetPreferencesContainerControl()->ResetCheckBox()->isChecked());
    // Showing the values changes none of them.
    QVERIFY(showAndWait(w));
    QCOMPARE(PreferencesModule::display_, display);
    QCOMPARE(PreferencesModule::automaticPlay_, automaticPlay);
    QCOMPARE(PreferencesModule::checkForUpdate_, checkForUpdate);
    QCOMPARE(PreferencesModule::resetPreferences_, false);
}

void TestPreferencesWindow::outOfRangeDisplaySurvivesASave_data()
{
    QTest::addColumn<int>("display");
    QTest::newRow("3") << 3;
    QTest::newRow("-1") << -1;
}

// An out-of-range display with no radio button selected must be written back unchanged by a quit.
// It may be replaced only once a radio button is clicked.
void TestPreferencesWindow::outOfRangeDisplaySurvivesASave()
{
    QFETCH(int, display);
    PreferencesWindow *w = freshWindow({display});
    QVERIFY(showAndWait(w));
    QTest::mouseClick(w->OKPushButton(), Qt::LeftButton);
    // Event_Close is the quit path that writes the preference file read just after.
    App::registered()->Event_Close();
    // The newlines on both sides make the whole line match, so "DISPLAY = 3" cannot be satisfied
    // by, for example, "DISPLAY = 30".
    QVERIFY(readFile(preferenceFile()).contains("\nDISPLAY = " + QByteArray::number(display) + "\n"));
    // Until a button is chosen: then that index.
    MenuDispatcher::instance().dispatch(QStringLiteral("ApplePreferences"));
    clickIndicator(w->DisplayRadioButton(1));
    QCOMPARE(PreferencesModule::display_, 1);
}

// Each row names the control clicked and the four values expected right after that single click.
// Display stays 3 when the click is on a check box.
void TestPreferencesWindow::clicks_data()
{
    // From DISPLAY 3 (nothing selected), automatic play on, update check and reset off: one click
    // on one control, and the values right after it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("display");
    QTest::addColumn<bool>("automaticPlay");
    QTest::addColumn<bool>("checkForUpdate");
    QTest::addColumn<bool>("reset");
    QTest::newRow("Full screen without proportions.") << "DisplayRadioButton0" << 0 << true << false << false;
    QTest::newRow("Full screen with proportions.") << "DisplayRadioButton1" << 1 << true << false << false;
    QTest::newRow("Window with proportions.") << "DisplayRadioButton2" << 2 << true << false << false;
    QTest::newRow("Play automatically.") << "AutomaticPlayCheckBox" << 3 << false << false << false;
    QTest::newRow("Automatically check for update") << "CheckCheckBox" << 3 << true << true << false;
    QTest::newRow("Reset the preferences") << "ResetCheckBox" << 3 << true << false << true;
}

void TestPreferencesWindow::clicks()
{
    QFETCH(QString, name);
    QFETCH(int, display);
    QFETCH(bool, automaticPlay);
    QFETCH(bool, checkForUpdate);
    QFETCH(bool, reset);
    // Display 3 starts with no radio button checked, so a click on any of them is a visible
    // change.
    PreferencesWindow *w = freshWindow({3, true, false, false});
    QVERIFY(showAndWait(w));
    auto *c = qobject_cast<QAbstractButton *>(control(w, name));
    clickIndicator(c);
    // After one click every control is checked except the automatic play box, which started
    // checked and is now clear.
    QVERIFY(c->isChecked() != (name == u"AutomaticPlayCheckBox"));
    QCOMPARE(PreferencesModule::display_, display);
    QCOMPARE(PreferencesModule::automaticPlay_, automaticPlay);
    QCOMPARE(PreferencesModule::checkForUpdate_, checkForUpdate);
    QCOMPARE(PreferencesModule::resetPreferences_, reset);

    // A second click: a check box goes back, a radio button stays selected and stores its index again.
    clickIndicator(c);
    const bool radio = qobject_cast<QRadioButton *>(c) != nullptr;
    QCOMPARE(c->isChecked(), radio || name == u"AutomaticPlayCheckBox");
    QCOMPARE(PreferencesModule::display_, display);
    QCOMPARE(PreferencesModule::automaticPlay_, true);
    QCOMPARE(PreferencesModule::checkForUpdate_, false);
    QCOMPARE(PreferencesModule::resetPreferences_, false);
    // The radio buttons remain exclusive: only the clicked element is checked.
    if (radio) {
        for (int i = 0; i < 3; ++i)
            QCOMPARE(w->DisplayRadioButton(i)->isChecked(), i == display);
    }
}

// The keyboard changes every value as the mouse does: arrows within the group, Space on a box.
void TestPreferencesWindow::keyboardChanges()
{
    // Starts from display 0 with every box at its test default, so each key below changes exactly
    // one value.
    PreferencesWindow *w = freshWindow({0, true, false, false});
    QVERIFY(showAndWait(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->DisplayRadioButton(0)->setFocus();
    // Down on radio button 0 moves both the focus and the check to element 1, which stores display
    // 1. The next Down goes from 1 to 2.
    QTest::keyClick(w->DisplayRadioButton(0), Qt::Key_Down);
    QCOMPARE(PreferencesModule::display_, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(PreferencesModule::display_, 2);
    QVERIFY(w->DisplayRadioButton(2)->hasFocus());
    // Tab leaves the group from its last button. Each later Tab reaches the next box in the focus
    // order that tabOrder checks, and Space toggles the box that has focus.
    QTest::keyClick(w->DisplayRadioButton(2), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(PreferencesModule::automaticPlay_, false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(PreferencesModule::checkForUpdate_, true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(PreferencesModule::resetPreferences_, true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(w->OKPushButton()->hasFocus());
    // Space on the focused OK button presses it, which hides the window.
    QTest::keyClick(w->OKPushButton(), Qt::Key_Space);
    QVERIFY(!w->isVisible());
}

// The command shows the window without blocking: the movie plays on and the movie window's
// commands still work.
void TestPreferencesWindow::preferencesCommandShowsModeless()
{
    // Display 2 with automatic play on, so the loaded movie starts playing and stays out of full
    // screen.
    setValues({2, true});
    MainWindow *movie = MainWindow::instance();
    movie->show();
    QVERIFY(TestSupport::loadMovieAndWait(movie, TestSupport::mediaPath(QStringLiteral("pattern_640x480.mp4"))));
    QVERIFY(movie->MainMoviePlayer()->isPlaying());

    QVERIFY(MenuDispatcher::instance().dispatch(QStringLiteral("ApplePreferences")));
    PreferencesWindow *w = PreferencesWindow::existingInstance();
    QVERIFY(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->isVisible());
    // No active modal widget, a movie still playing and a MovieStop command that still takes
    // effect together show that the window does not block the movie window.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(movie->MainMoviePlayer()->isPlaying());
    MenuDispatcher::instance().dispatch(QStringLiteral("MovieStop"));
    QVERIFY(!movie->MainMoviePlayer()->isPlaying());
    QVERIFY(w->isVisible());

    // Minimised, the next command brings it back.
    w->showMinimized();
    QVERIFY(MenuDispatcher::instance().dispatch(QStringLiteral("ApplePreferences")));
    QVERIFY(!w->isMinimized());
    QVERIFY(w->isVisible());
}

void TestPreferencesWindow::okHidesAndTheSameWindowComesBack()
{
    // The stored position 200, 150 is only the starting place. The move below must be what the
    // window remembers across a hide.
    freshWindow({0, true, false, false, 200, 150});
    auto &dispatcher = MenuDispatcher::instance();
    QVERIFY(dispatcher.dispatch(QStringLiteral("ApplePreferences")));
    PreferencesWindow *w = PreferencesWindow::existingInstance();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    clickIndicator(w->DisplayRadioButton(2));
    clickIndicator(w->AutomaticPlayCheckBox());
    clickIndicator(w->MainCheckForUpdateContainerControl()->CheckCheckBox());
    // Setting the native window's position stands in for the window system moving it. The wait
    // lasts until the widget's geometry has caught up, bounded by TestSupport::patienceMs.
    w->windowHandle()->setPosition(310, 220);
    QTRY_COMPARE_WITH_TIMEOUT(w->geometry().topLeft(), QPoint(310, 220), TestSupport::patienceMs);

    QTest::mouseClick(w->OKPushButton(), Qt::LeftButton);
    QVERIFY(!w->isVisible());
    // OK hides the window without destroying it: the same object is still the instance.
    QCOMPARE(PreferencesWindow::existingInstance(), w);

    QVERIFY(dispatcher.dispatch(QStringLiteral("ApplePreferences")));
    QCOMPARE(PreferencesWindow::existingInstance(), w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The window comes back where it was moved to (310, 220), not at the stored 200, 150, and with
    // the choices made before OK.
    QCOMPARE(w->geometry().topLeft(), QPoint(310, 220));
    QVERIFY(w->DisplayRadioButton(2)->isChecked());
    QVERIFY(!w->DisplayRadioButton(0)->isChecked());
    QVERIFY(!w->AutomaticPlayCheckBox()->isChecked());
    QVERIFY(w->MainCheckForUpdateContainerControl()->CheckCheckBox()->isChecked());
    QCOMPARE(PreferencesModule::display_, 2);
    QCOMPARE(PreferencesModule::automaticPlay_, false);
    QCOMPARE(PreferencesModule::checkForUpdate_, true);
}

// Five focused controls times three keys gives fifteen rows. Return and keypad Enter hide the
// window from any of them; Escape leaves it shown.
void TestPreferencesWindow::returnAndEscape_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("staysShown");
    for (const char *focus : {"DisplayRadioButton1", "AutomaticPlayCheckBox", "CheckCheckBox", "ResetCheckBox", "OKPushButton"}) {
        QTest::addRow("Return on %s", focus) << focus << int(Qt::Key_Return) << false;
        QTest::addRow("Enter on %s", focus) << focus << int(Qt::Key_Enter) << false;
        QTest::addRow("Escape on %s", focus) << focus << int(Qt::Key_Escape) << true;
    }
}

void TestPreferencesWindow::returnAndEscape()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, staysShown);
    // Display 1 and a clear reset box are the values every row expects to find unchanged after its
    // key.
    PreferencesWindow *w = freshWindow({1, true, false, false});
    QVERIFY(showAndWait(w));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QWidget *c = control(w, focus);
    c->setFocus();
    QVERIFY(c->hasFocus());
    // Enter is the keypad key, so it is sent with KeypadModifier as a real keypad press would be.
    QTest::keyClick(c, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(w->isVisible(), staysShown);
    // Whether hidden or not, the window is still the one instance.
    QCOMPARE(PreferencesWindow::existingInstance(), w);
    // The key changed no value.
    QCOMPARE(PreferencesModule::display_, 1);
    QCOMPARE(PreferencesModule::automaticPlay_, true);
    QCOMPARE(PreferencesModule::checkForUpdate_, false);
    QCOMPARE(PreferencesModule::resetPreferences_, false);
}

// Left and top are applied independently of each other. Zero counts as stored and a negative value
// does not. Values past the screen's far corner are applied as they are.
void TestPreferencesWindow::storedPositions_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("leftApplied");
    QTest::addColumn<bool>("topApplied");
    QTest::newRow("none stored") << -1 << -1 << false << false;
    QTest::newRow("left 100 only") << 100 << -1 << true << false;
    QTest::newRow("0, 0 are stored") << 0 << 0 << true << true;
    QTest::newRow("left -50 is not, top 20 is") << -50 << 20 << false << true;
    QTest::newRow("past the screen's far corner") << 5000 << 4000 << true << true;
}

void TestPreferencesWindow::storedPositions()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(bool, leftApplied);
    QFETCH(bool, topApplied);
    // Where the window stands when nothing is stored.
    const QPoint place = freshWindow()->geometry().topLeft();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(place.x(), screen.x() + (screen.width() - 320) / 2);
    QCOMPARE(place.y(), screen.y() + (screen.height() - 280) / 2);

    // A second restart with the row's values. Each coordinate that is not applied falls back to
    // the centred place found above.
    PreferencesWindow *w = freshWindow({0, true, false, false, left, top});
    // For the row "left 100 only" this is (100, the centred y).
    const QPoint expected(leftApplied ? left : place.x(), topApplied ? top : place.y());
    QCOMPARE(w->geometry().topLeft(), expected);
    // The window's left() and top() report the same position as its geometry.
    QCOMPARE(QPoint(w->left(), w->top()), expected);
    QVERIFY(showAndWait(w));
    // The content area stands there, whatever frame the window system draws around it, unless
    // the window system keeps the frame on the screen (see adjustedPositionIsStored).
    const QMargins frame = w->windowHandle()->frameMargins();
    // With a frame 4 pixels wide on the left, a stored left of 0 would put the frame at -4, so
    // rows like "0, 0 are stored" are skipped on such window systems.
    if (expected.x() - frame.left() < 0 || expected.y() - frame.top() < 0)
        QSKIP("the window system keeps this frame on the screen");
    QCOMPARE(w->geometry(), QRect(expected, QSize(320, 280)));
    QCOMPARE(w->windowHandle()->geometry().topLeft(), expected);
    // Applying and showing is no move: the stored values stay as read.
    QCOMPARE(PreferencesModule::preferencesWindowLeft_, left);
    QCOMPARE(PreferencesModule::preferencesWindowTop_, top);
}

// A window system that keeps a window's frame on the screen moves a window stored at 0, 0 while
// showing it; the position stored is where it then stands.
void TestPreferencesWindow::adjustedPositionIsStored()
{
    // A stored 0, 0 on a window system with a frame: the content area is pushed in by the frame's
    // margins so the frame's corner sits at 0, 0. Margins of left 1 and top 30 give a content area
    // at (1, 30), and those two values must become the stored position.
    PreferencesWindow *w = freshWindow({0, true, false, false, 0, 0});
    QVERIFY(showAndWait(w));
    const QMargins frame = w->windowHandle()->frameMargins();
    if (frame.isNull())
        QSKIP("this screen's windows have no frame");
    QCOMPARE(w->geometry().topLeft(), QPoint(frame.left(), frame.top()));
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(0, 0));
    QCOMPARE(PreferencesModule::preferencesWindowLeft_, frame.left());
    QCOMPARE(PreferencesModule::preferencesWindowTop_, frame.top());
}

void TestPreferencesWindow::movingStoresTheContentArea()
{
    // Only left is stored at the start, so the move below has to store both coordinates at once.
    PreferencesWindow *w = freshWindow({0, true, false, false, 100, -1});
    QVERIFY(showAndWait(w));
    const QMargins frame = w->windowHandle()->frameMargins();
    // The window system moves it (a person dragging its title bar): left and top at once.
    w->windowHandle()->setPosition(30, 500);
    QTRY_COMPARE_WITH_TIMEOUT(w->geometry().topLeft(), QPoint(30, 500), TestSupport::patienceMs);
    QCOMPARE(PreferencesModule::preferencesWindowLeft_, 30);
    QCOMPARE(PreferencesModule::preferencesWindowTop_, 500);
    // Left of the main screen's origin: stored as it is (a later launch won't apply it).
    if (frame.isNull()) {
        w->windowHandle()->setPosition(-50, 20);
        QTRY_COMPARE_WITH_TIMEOUT(w->geometry().topLeft(), QPoint(-50, 20), TestSupport::patienceMs);
        QCOMPARE(PreferencesModule::preferencesWindowLeft_, -50);
        QCOMPARE(PreferencesModule::preferencesWindowTop_, 20);
    }
    // By its frame: the content area's position is stored, not the frame's.
    w->windowHandle()->setFramePosition(QPoint(40, 60));
    QTRY_COMPARE_WITH_TIMEOUT(w->frameGeometry().topLeft(), QPoint(40, 60), TestSupport::patienceMs);
    QCOMPARE(PreferencesModule::preferencesWindowLeft_, 40 + frame.left());
    QCOMPARE(PreferencesModule::preferencesWindowTop_, 60 + frame.top());
    QCOMPARE(PreferencesModule::preferencesWindowLeft_, w->left());
    QCOMPARE(PreferencesModule::preferencesWindowTop_, w->top());

    // Hidden by OK and shown again: no move, nothing stored anew; the next open applies it.
    QTest::mouseClick(w->OKPushButton(), Qt::LeftButton);
    // 7 is a marker: if hiding or showing again stored the position, it would be overwritten. The
    // window must reappear at its last place while the marker stays 7.
    PreferencesModule::preferencesWindowLeft_ = 7;
    QVERIFY(MenuDispatcher::instance().dispatch(QStringLiteral("ApplePreferences")));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->geometry().topLeft(), QPoint(40 + frame.left(), 60 + frame.top()));
    QCOMPARE(PreferencesModule::preferencesWindowLeft_, 7);
}

void TestPreferencesWindow::closeRequestHidesAndKeepsValues()
{
    PreferencesWindow *w = freshWindow({0, true, false, false, 150, 120});
    QVERIFY(MenuDispatcher::instance().dispatch(QStringLiteral("ApplePreferences")));
    QVERIFY(QTest::qWaitForWindowExposed(w));
    clickIndicator(w->DisplayRadioButton(2));
    clickIndicator(w->MainResetPreferencesContainerControl()->ResetCheckBox());
    // The spy shows that the refused close does not count as the last window closing. Under Qt's
    // default quit-on-last-window-closed that signal would end the application.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);

    // The window manager's close request (Alt+F4, a taskbar's Close) reaches the window as a
    // close event from the window system: it is OK, and nothing is lost.
    QCloseEvent request;
    // Marking the event spontaneous makes it look like the window system's request. notify then
    // delivers it to the window directly.
    QSpontaneKeyEvent::setSpontaneous(&request);
    qApp->notify(w, &request);
    // An ignored close event keeps the window alive. It is only hidden, and the values changed
    // just before remain set.
    QVERIFY(!request.isAccepted());
    QVERIFY(!w->isVisible());
    QCOMPARE(PreferencesWindow::existingInstance(), w);
    QCOMPARE(lastClosed.count(), 0);
    QCOMPARE(PreferencesModule::display_, 2);
    QCOMPARE(PreferencesModule::resetPreferences_, true);

    QVERIFY(MenuDispatcher::instance().dispatch(QStringLiteral("ApplePreferences")));
    QCOMPARE(PreferencesWindow::existingInstance(), w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->geometry().topLeft(), QPoint(150, 120));
    QVERIFY(w->DisplayRadioButton(2)->isChecked());
    QVERIFY(w->MainResetPreferencesContainerControl()->ResetCheckBox()->isChecked());

    // Qt closing every window (as a quit through QCoreApplication::quit does) is not refused.
    // No movie window is among them here: closing it would quit.
    QVERIFY(!MainWindow::existingInstance());
    // The window hides under closeAllWindows but is not deleted, so the instance is still the same
    // object.
    QApplication::closeAllWindows();
    QVERIFY(!w->isVisible());
    QCOMPARE(PreferencesWindow::existingInstance(), w);
}

// The next movie opened follows the window, also while it is still shown; a movie already
// shown is not laid out again.
void TestPreferencesWindow::nextMovieObeysTheWindow()
{
    // Display 0 and automatic play give a full-screen movie that starts playing on load.
    setValues({0, true});
    MainWindow *movie = MainWindow::instance();
    movie->show();
    const QString clip = TestSupport::mediaPath(QStringLiteral("pattern_640x480.mp4"));
    QVERIFY(TestSupport::loadMovieAndWait(movie, clip));
    QVERIFY(movie->fullScreen());
    QVERIFY(movie->MainMoviePlayer()->isPlaying());

    QVERIFY(MenuDispatcher::instance().dispatch(QStringLiteral("ApplePreferences")));
    PreferencesWindow *w = PreferencesWindow::existingInstance();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The new choices (window with proportions, no automatic play) must leave the movie already
    // shown full screen and playing.
    clickIndicator(w->DisplayRadioButton(2));
    clickIndicator(w->AutomaticPlayCheckBox());
    QVERIFY(movie->fullScreen());
    QVERIFY(movie->MainMoviePlayer()->isPlaying());

    // Loading the same clip again applies the new values: a 640x480 window, the clip's own size,
    // with no playback. The Preferences window stays open meanwhile.
    QVERIFY(TestSupport::loadMovieAndWait(movie, clip));
    QVERIFY(w->isVisible());
    QVERIFY(!movie->fullScreen());
    QCOMPARE(QSize(movie->Width(), movie->Height()), QSize(640, 480));
    QVERIFY(!movie->MainMoviePlayer()->isPlaying());
}

// Saved at quit, read at the next launch, where the box opens set.
void TestPreferencesWindow::checkForUpdateReachesTheNextLaunch()
{
    PreferencesWindow *w = freshWindow();
    QVERIFY(showAndWait(w));
    clickIndicator(w->MainCheckForUpdateContainerControl()->CheckCheckBox());
    QCOMPARE(PreferencesModule::checkForUpdate_, true);
    // The quit writes the file, which cleanup only removes after this test function ends, so the
    // "next launch" below can read it.
    App::registered()->Event_Close();
    QVERIFY(readFile(preferenceFile()).contains("\nCHECKFORUPDATE = True\n"));

    // The next launch: fresh values, read from the file.
    TestSupport::restartApp();
    PreferencesModule::loadPreferences();
    QCOMPARE(PreferencesModule::checkForUpdate_, true);
    QVERIFY(PreferencesWindow::instance()->MainCheckForUpdateContainerControl()->CheckCheckBox()->isChecked());
}

void TestPreferencesWindow::resetSetThenCleared()
{
    // Setting and then clearing the reset box leaves reset off. The quit then writes the file as
    // usual, with display 2 in it.
    PreferencesWindow *w = freshWindow({2});
    QVERIFY(showAndWait(w));
    QCheckBox *reset = w->MainResetPreferencesContainerControl()->ResetCheckBox();
    clickIndicator(reset);
    QCOMPARE(PreferencesModule::resetPreferences_, true);
    clickIndicator(reset);
    QCOMPARE(PreferencesModule::resetPreferences_, false);
    App::registered()->Event_Close();
    QVERIFY(readFile(preferenceFile()).contains("\nDISPLAY = 2\n"));
}

void TestPreferencesWindow::resetSetDeletesTheFileAtQuit()
{
    PreferencesWindow *w = freshWindow({2});
    // The first quit, with reset off, writes the file, so its later absence can only come from the
    // second quit.
    App::registered()->Event_Close();
    QVERIFY(QFile::exists(preferenceFile()));
    QVERIFY(showAndWait(w));
    clickIndicator(w->MainResetPreferencesContainerControl()->ResetCheckBox());
    App::registered()->Event_Close();
    // With reset set, the quit deletes the preference file instead of keeping it.
    QVERIFY(!QFile::exists(preferenceFile()));
}

// Every text is looked up by its exact key (one ends in a lower-case "caption").
void TestPreferencesWindow::textsComeFromTheCatalogue()
{
#ifndef REELVIEW_TEST_PREFS_CATALOGUE
    QSKIP("built without lrelease: no catalogue to look the texts up in");
#else
    // The window as a launch with this catalogue makes it (each test starts with a new
    // application object).
    QTranslator catalogue;
    // The path comes from a build definition. The catalogue is installed before instance() so that
    // the window's texts are looked up while it is being created.
    QVERIFY(catalogue.load(QStringLiteral(REELVIEW_TEST_PREFS_CATALOGUE)));
    QVERIFY(QCoreApplication::installTranslator(&catalogue));
    QVERIFY(!PreferencesWindow::existingInstance());
    PreferencesWindow *w = PreferencesWindow::instance();
    // The translator is removed right after creation. The comparisons below read the texts the
    // window kept from that moment.
    QCoreApplication::removeTranslator(&catalogue);

    // Each text the window shows is paired with the key it must be looked up by. The radio button
    // 2 key ends in a lower-case "caption", and each check box in a panel uses its panel's class
    // name as prefix.
    const QList<std::pair<QString, QString>> expected = {
        {w->windowTitle(), "PreferencesWindow.PreferencesWindowTitle"},
        {w->OpenGroupBox()->title(), "PreferencesWindow.OpenGroupBoxCaption"},
        {w->DisplayRadioButton(0)->text(), "PreferencesWindow.DisplayRadioButton0Caption"},
        {w->DisplayRadioButton(1)->text(), "PreferencesWindow.DisplayRadioButton1Caption"},
        {w->DisplayRadioButton(2)->text(), "PreferencesWindow.DisplayRadioButton2caption"},
        {w->OKPushButton()->text(), "PreferencesWindow.OKPushButtonCaption"},
        {w->AutomaticPlayCheckBox()->text(), "PreferencesWindow.AutomaticPlayCheckBoxCaption"},
        {w->MainCheckForUpdateContainerControl()->CheckCheckBox()->text(),
         "CheckForUpdateContainerControl.CheckCheckBoxCaption"},
        {w->MainResetPreferencesContainerControl()->ResetCheckBox()->text(),
         "ResetPreferencesContainerControl.ResetCheckBoxCaption"},
    };
    // Each shown text must equal its key in angle brackets, e.g.
    // "<PreferencesWindow.OKPushButtonCaption>" for the OK button.
    for (const auto &[shown, key] : expected)
        QCOMPARE(shown, QStringLiteral("<") + key + QStringLiteral(">"));
#endif
}

REELVIEW_TEST_MAIN(TestPreferencesWindow)
#include "tst_preferenceswindow.moc"
