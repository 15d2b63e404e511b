#include "app/app.h"
#include "app/startup.h"
#include "platform/process/exception.h"
#include "platform/process/quitsignals.h"
#include "platform/process/singleinstance.h"
#include "player/filetypes.h"

#include <QStringList>

int main(int argc, char *argv[])
{
    // A second launch gives its files to the running Reelview and ends before opening anything.
    // Options are Qt's own (-platform, -style ...), never documents.
    QStringList handed;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-')
            handed << QString::fromLocal8Bit(argv[i]);
    if (Platform::SingleInstance::handOver(handed))
        return 0;

    App app(argc, argv);
    const QStringList files = QCoreApplication::arguments().mid(1);
    Startup(app);

    Platform::SingleInstance instance;
    QObject::connect(&instance, &Platform::SingleInstance::fileReceived, &app, [&app](const QString &file) {
        Platform::runGuarded([&app, &file] { app.Event_OpenDocument(file); });
    });
    instance.listen();

    Platform::installQuitSignals([&app] { app.Event_HandleAppleEvent(QStringLiteral("aevt"), QStringLiteral("quit")); });
    queueLaunchEvents(app, files);
    const int status = app.exec();
    FileTypes::Release();
    return status;
}
