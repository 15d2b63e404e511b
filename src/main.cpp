#include "app/app.h"
#include "app/documentqueue.h"
#include "app/startup.h"
#include "platform/movie/earlyopen.h"
#include "platform/movie/movieengine.h"
#include "platform/movie/videosurface.h"
#include "platform/process/commandline.h"
#include "platform/process/filename.h"
#include "platform/process/quitsignals.h"
#include "platform/process/handoverclient.h"
#include "platform/process/handovermessage.h"
#include "platform/process/instancefolder.h"
#include "platform/process/singleinstance.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStringList>

#include <chrono>
#include <cstdio>

int main(int argc, char *argv[])
{
    // First, before any library can start a thread or a person can be told anything: from here
    // on a quit signal is a quit request, carried out with the preferences saved and status 0
    // once start-up has come far enough, never the end of the process halfway through.
    Platform::catchQuitSignals();
    Platform::MovieEngine::limitMallocArenas();
    // Qt's own options are for this launch's application object; every other argument, and all
    // after "--", is a file name, kept as the system's bytes.
    Platform::CommandLine line = Platform::CommandLine::parse(argc, argv, Platform::currentFolder());

    // A second launch gives its files to the running Reelview and ends before opening anything.
    // The folder is chosen before anything of this launch can make one (a library while Qt
    // starts, say), so every launch finds the one the running Reelview holds.
    Platform::InstanceLaunch launch = Platform::claimOrHandOver(Platform::instanceFolder(), line.files);
    if (!launch.problem.isEmpty())
        std::fprintf(stderr, "reelview: %s\n", qUtf8Printable(launch.problem));
    if (launch.outcome == Platform::InstanceLaunch::HandedOver)
        return 0;
    if (launch.outcome == Platform::InstanceLaunch::NotHandedOver)
        return 1;

    int qtArgc = line.qtArgumentCount();
    // Still one thread: the OpenGL check can run in a copy of this process meanwhile.
    Platform::VideoSurface::startBackendCheck(qtArgc, line.qtArguments.data());
    int status = 0;
    {
        App app(qtArgc, line.qtArguments.data());
        // libmpv reads the first file while the windows are built; its open takes it over.
        if (!line.files.isEmpty())
            Platform::EarlyOpen::start(QFileInfo(Platform::fileNameFromBytes(line.files.first())).absoluteFilePath());
        Startup(app);

        // One document at a time, each once the one before has finished (its message dismissed).
        DocumentQueue documents(documentOpener(app));
        QStringList files;
        for (const QByteArray &file : std::as_const(line.files))
            files.append(Platform::fileNameFromBytes(file));
        for (const QString &file : files.mid(documents.add(files)))
            std::fprintf(stderr, "reelview: too many files at once; not opened: %s\n",
                         qUtf8Printable(Platform::printableText(file)));

        Platform::SingleInstance instance(std::move(launch.claim));
        instance.setReceiver([&documents](const QStringList &handed) { return quitting() ? 0 : documents.add(handed); });
        const auto stopTakingFiles = [&documents, &instance] {
            documents.stop();
            instance.close();
        };
        QObject::connect(&app, &QCoreApplication::aboutToQuit, &documents, stopTakingFiles);

        // A signal that came while all this started is handed on now (after the Open event, see
        // quitOnSignal).
        Platform::installQuitSignals([&app, stopTakingFiles] {
            stopTakingFiles();
            quitOnSignal(app);
        });
        queueLaunchEvents(app, documents);
        status = app.exec();
    }
    // The application object has gone, and the movie window with it; the libmpv core that window
    // held shuts down on a thread of its own. The process ends once it has, not while it still
    // runs, unless a core hangs (a decoder, a read that never returns): quitting is never held
    // for long.
    Platform::MovieEngine::waitForShutdowns(QDeadlineTimer(std::chrono::seconds(5)));
    return status;
}
