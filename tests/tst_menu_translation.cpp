// A catalogue compiled from tests/translations/reelview_fr.ts at build time, chosen by locale
// before the menu bar is built, as start-up does for the user's language.
#include "app/app.h"
#include "menu/menu.h"
#include "menu/menuitems.h"
#include "menu/menumodule.h"
#include "app/startup.h"
#include "platform/process/appidentity.h"
#include "platform/process/localisation.h"
#include "platform/movie/movieplayer.h"
#include "player/mainwindow.h"

#include <QAction>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Set in main from the French catalogue install, before QTest runs; catalogueIsChosenByLocale
// checks it there because QVERIFY only works inside a test slot.
bool frenchInstalled = false;
// The French captions the switched Size item should show; the escapes keep the accented letters
// whatever the source file's encoding.
const QString kWindowFr = QStringLiteral("Afficher dans une fen\u00eatre");
const QString kFullScreenFr = QStringLiteral("Afficher en plein \u00e9cran");
} // namespace

class TestMenuTranslation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void catalogueIsChosenByLocale();
    void builtCaptionIsTranslated();
    void switchedCaptionsAreTranslated_data();
    void switchedCaptionsAreTranslated();
    void keysWithoutEntryStayEnglish();
};

void TestMenuTranslation::catalogueIsChosenByLocale()
{
    // fr_FR found reelview_fr.qm (the country dropped); no catalogue exists for German.
    QVERIFY(frenchInstalled);
    // Two installs that must fail: a German locale, for which the folder holds no catalogue, and a
    // French locale pointed at a subfolder named missing.
    QVERIFY(!Platform::installTranslations(QLocale(QLocale::German, QLocale::Germany),
                                           QStringLiteral(REELVIEW_TEST_TRANSLATIONS_DIR)));
    QVERIFY(!Platform::installTranslations(QLocale(QLocale::French, QLocale::France),
                                           QStringLiteral(REELVIEW_TEST_TRANSLATIONS_DIR "/missing")));
}

void TestMenuTranslation::builtCaptionIsTranslated()
{
    // The bar was built after the catalogue was installed, before any window existed.
    QCOMPARE(Menu::instance()->findItem(QStringLiteral("SizeFullScreenWindow"))->text(), kWindowFr);
}

void TestMenuTranslation::switchedCaptionsAreTranslated_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("caption");
    QTest::newRow("full screen") << true << kWindowFr;
    QTest::newRow("window") << false << kFullScreenFr;
}

// Event_EnableMenuItems rewrites the caption from the full-screen state, so this shows the
// catalogue is also used when the caption is switched, not only when the bar is built.
void TestMenuTranslation::switchedCaptionsAreTranslated()
{
    QFETCH(bool, fullScreen);
    QFETCH(QString, caption);
    MainWindow *window = MainWindow::instance();
    window->setFullScreen(fullScreen);
    window->Event_EnableMenuItems();
    QCOMPARE(SizeFullScreenWindow()->text(), caption);
}

// Keys the catalogue has no entry for fall back to their English source text, both for a built
// item and for a caption switched for controller 0.
void TestMenuTranslation::keysWithoutEntryStayEnglish()
{
    QCOMPARE(MenuModule::SizeText(), QStringLiteral("Size"));
    QCOMPARE(Menu::instance()->findItem(QStringLiteral("FileOpen"))->text(), QStringLiteral("Open movie..."));
    MainWindow *window = MainWindow::instance();
    window->MainMoviePlayer()->setController(0);
    window->Event_EnableMenuItems();
    QCOMPARE(MovieShowHideController()->text(), QStringLiteral("Show controller"));
}

int main(int argc, char **argv)
{
    // Nothing here may touch the user's real preference file.
    QTemporaryDir preferences;
    // An unusable temporary folder ends the run with 1 rather than letting preferences fall back
    // to the real folder.
    if (!preferences.isValid())
        return 1;
    // The order matters: the preference override comes before the App object, and the catalogue
    // before Startup builds the menu bar, so the bar's captions are translated when they are made.
    Platform::setPreferencesFolderOverride(preferences.path());
    App app(argc, argv);
    frenchInstalled = Platform::installTranslations(QLocale(QLocale::French, QLocale::France),
                                                    QStringLiteral(REELVIEW_TEST_TRANSLATIONS_DIR));
    Startup(app);
    TestMenuTranslation test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menu_translation.moc"
