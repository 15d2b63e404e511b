#include "testsupport.h"

#include "app/app.h"
#include "app/startup.h"
#include "platform/appidentity.h"
#include "platform/movieengine.h"
#include "platform/services.h"

#include <QTemporaryDir>
#include <QTest>

#include <QGuiApplication>
#include <QScreen>

namespace TestSupport {

QString mediaPath(const QString &name)
{
    return QStringLiteral(REELVIEW_TEST_MEDIA_DIR "/") + name;
}

RecordingServices::RecordingServices()
{
    auto &s = Platform::Services::instance();
    s.messageBox = [this](const QString &text) {
        calls << QStringLiteral("box");
        messages << text;
    };
    s.beep = [this] {
        calls << QStringLiteral("beep");
        ++beeps;
    };
    s.bringToFront = [this] {
        calls << QStringLiteral("front");
        ++frontRequests;
    };
    s.openFileDialog = [this](const QStringList &filters) {
        ++dialogsShown;
        lastDialogFilters = filters;
        return dialogAnswer;
    };
    s.showUrl = [this](const QString &address) { urls << address; };
}

RecordingServices::~RecordingServices()
{
    Platform::Services::instance().reset();
}

int runWithApp(int argc, char **argv, QObject *testObject)
{
    QTemporaryDir preferences;
    Platform::setPreferencesFolderOverride(preferences.path());
    // No sound card here, and no test listens.
    Platform::MovieEngine::setAudioOutput("null");
    App app(argc, argv);
    Startup(app);
    return QTest::qExec(testObject, argc, argv);
}

int screenWidth() { return QGuiApplication::primaryScreen()->geometry().width(); }
int screenHeight() { return QGuiApplication::primaryScreen()->geometry().height(); }

} // namespace TestSupport
