#include "platform/movie/videosurface.h"

#include "platform/movie/movielog.h"
#include "platform/movie/videosurfacegl.h"
#include "platform/movie/videosurfacesw.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <optional>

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

VideoSurface::Backend detectBackend()
{
    using Backend = VideoSurface::Backend;
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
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

} // namespace

namespace {
std::optional<VideoSurface::Backend> &chosenBackend()
{
    static std::optional<VideoSurface::Backend> chosen;
    return chosen;
}
} // namespace

VideoSurface::Backend VideoSurface::backend()
{
    if (!chosenBackend()) {
        chosenBackend() = detectBackend();
        qCInfo(lcMovie) << "video back-end:" << backendName(*chosenBackend());
    }
    return *chosenBackend();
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
    if (backend() == Backend::OpenGL)
        return new VideoSurfaceGl(parent);
    return new VideoSurfaceSw(parent);
}

} // namespace Platform
