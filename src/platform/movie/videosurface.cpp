#include "platform/movie/videosurface.h"

#include "platform/movie/movielog.h"
#include "platform/movie/videosurfacegl.h"
#include "platform/movie/videosurfaceslot.h"
#include "platform/movie/videosurfacesw.h"
#include "platform/process/quitsignals.h"

#include <QFile>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace Platform {

namespace {

bool isSoftwareRasteriser(const QString &renderer)
{
    static const char *const names[] = {"llvmpipe", "softpipe", "swrast", "software", "lavapipe"};
    for (const char *name : names) {
        if (renderer.contains(QLatin1String(name), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Platforms that show nothing on a screen: software, without asking any GL driver.
bool isScreenless()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

VideoSurface::Backend detectBackend()
{
    using Backend = VideoSurface::Backend;
    if (isScreenless())
        return Backend::Software;
    QOpenGLContext context;
    if (!context.create())
        return Backend::Software;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return Backend::Software;
    const auto *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QString rendererName = QString::fromLatin1(renderer ? renderer : "");
    context.doneCurrent();
    qCInfo(lcMovie) << "OpenGL renderer:" << rendererName;
    return isSoftwareRasteriser(rendererName) || rendererName.isEmpty() ? Backend::Software
                                                                        : Backend::OpenGL;
}

std::optional<VideoSurface::Backend> &chosenBackend()
{
    static std::optional<VideoSurface::Backend> chosen;
    return chosen;
}

// The check running in a child process: its pid and the pipe its answer comes through.
pid_t checkPid = -1;
int checkAnswer = -1;

// A process with one thread can be copied by fork() and go on using Qt in the copy.
bool isSingleThreaded()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed() == "1";
    }
    return false;
}

// Whether the child has answered (or gone), so taking its answer does not wait.
bool answerWaiting()
{
    pollfd ready{checkAnswer, POLLIN, 0};
    return ::poll(&ready, 1, 0) != 0;
}

// The child's answer; nullopt when none was started or it gave none in time.
std::optional<VideoSurface::Backend> takeCheckAnswer()
{
    if (checkAnswer < 0)
        return std::nullopt;
    // The child needs a few hundred milliseconds; a stuck GL driver must not hold up the first
    // movie for long.
    pollfd ready{checkAnswer, POLLIN, 0};
    int polled;
    do
        polled = ::poll(&ready, 1, 5000);
    while (polled < 0 && errno == EINTR);
    char answer = 0;
    const bool answered = polled > 0 && ::read(checkAnswer, &answer, 1) == 1;
    ::close(checkAnswer);
    checkAnswer = -1;
    if (!answered)
        ::kill(checkPid, SIGKILL);
    while (::waitpid(checkPid, nullptr, 0) < 0 && errno == EINTR) {
    }
    checkPid = -1;
    if (answer == 'g')
        return VideoSurface::Backend::OpenGL;
    if (answer == 's')
        return VideoSurface::Backend::Software;
    qCInfo(lcMovie) << "the OpenGL check gave no answer";
    return VideoSurface::Backend::Software;
}

// An X server that offers no direct rendering (no DRI2 or DRI3, nor NVIDIA's own GLX) can only
// give software OpenGL: Xvfb, Xvnc and other virtual or remote displays. Answered in a moment,
// without loading any GL driver. False where Qt will not use X or the server can't be asked.
bool isSoftwareOnlyXServer()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return false;
    }
    const char *const directRendering[] = {"DRI3", "DRI2", "NV-GLX"};
    xcb_query_extension_cookie_t cookies[std::size(directRendering)];
    for (size_t i = 0; i < std::size(directRendering); ++i)
        cookies[i] = xcb_query_extension(connection, uint16_t(std::strlen(directRendering[i])), directRendering[i]);
    bool direct = false;
    bool answered = true;
    for (const xcb_query_extension_cookie_t &cookie : cookies) {
        xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
        answered = answered && reply;
        direct = direct || (reply && reply->present);
        std::free(reply);
    }
    xcb_disconnect(connection);
    return answered && !direct;
}

} // namespace

void VideoSurface::startBackendCheck(int argc, char **argv)
{
    if (checkAnswer >= 0 || chosenBackend() || !isSingleThreaded())
        return;
    if (isSoftwareOnlyXServer()) {
        qCInfo(lcMovie) << "the X server offers no direct rendering: video back-end" << backendName(Backend::Software);
        chosenBackend() = Backend::Software;
        return;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    if (pid == 0) {
        // The child: an application object of its own, one GL context, the renderer's name, and
        // gone without running anything of the parent's at exit. A quit signal (Ctrl+C reaches
        // the whole process group) ends it at once instead of posing as Reelview's quit request.
        Platform::restoreDefaultQuitSignals();
        ::close(ends[0]);
        QGuiApplication application(argc, argv);
        const char answer = detectBackend() == Backend::OpenGL ? 'g' : 's';
        [[maybe_unused]] const ssize_t written = ::write(ends[1], &answer, 1);
        ::_exit(0);
    }
    ::close(ends[1]);
    checkPid = pid;
    checkAnswer = ends[0];
}

VideoSurface::Backend VideoSurface::backend()
{
    if (!chosenBackend()) {
        // Decided in the child when main started one: the GL driver (Mesa's with LLVM, tens of
        // megabytes) is then loaded there only, while Reelview starts. Otherwise here, and the
        // driver stays loaded for the run.
        const std::optional<Backend> answer = takeCheckAnswer();
        chosenBackend() = answer ? *answer : detectBackend();
        qCInfo(lcMovie) << "video back-end:" << backendName(*chosenBackend());
    }
    return *chosenBackend();
}

std::optional<VideoSurface::Backend> VideoSurface::decidedBackend()
{
    if (!chosenBackend() && (checkAnswer >= 0 ? answerWaiting() : isScreenless()))
        backend();
    return chosenBackend();
}

void VideoSurface::setBackend(Backend backend) { chosenBackend() = backend; }

bool VideoSurface::openGLAvailable()
{
    QOpenGLContext context;
    return context.create();
}

QString VideoSurface::backendName(Backend backend)
{
    return backend == Backend::OpenGL ? QStringLiteral("opengl") : QStringLiteral("software");
}

VideoSurface *VideoSurface::create(QWidget *parent)
{
    if (!chosenBackend() && checkAnswer >= 0 && !answerWaiting())
        return new VideoSurfaceSlot(parent);
    return createChosen(parent);
}

VideoSurface *VideoSurface::createChosen(QWidget *parent)
{
    if (backend() == Backend::OpenGL)
        return new VideoSurfaceGl(parent);
    return new VideoSurfaceSw(parent);
}

} // namespace Platform
