// What libmpv's decoder queue costs and buys, measured on one core set up as Reelview sets its
// cores up (vo=libmpv with a software render context drawing every new picture into a buffer of
// the screen's size, as the software video surface does), without Qt.
// Usage: decoderqueue FILE QUEUE ACTION [SECONDS]
//   QUEUE   none  vd-queue-enable=no
//           full  vd-queue-enable=yes with libmpv's default limits (50 frames, 2 s, 512 MiB)
//           bytes vd-queue-enable=yes held to 64 MiB
//           small vd-queue-enable=yes held to 2 frames (and 64 MiB) whatever the direction
//           held  vd-queue-enable=yes, 64 MiB, held to 2 frames while forward or paused, opened to
//                 libmpv's default 50 frames while playing backward (what Reelview does)
//   ACTION  forward   plays from the start for SECONDS (default 10)
//           paused    opens paused and waits SECONDS (default 3)
//           backward  goes to the end, then plays backward for SECONDS (default 10)
// Prints one line: pictures decoded (avcodec_receive_frame calls that gave a picture, counted by
// interposing it), frames drawn (render updates), libmpv's dropped-frame counters, process CPU
// seconds and peak resident MB.
// Build: cc -O2 -rdynamic -o decoderqueue decoderqueue.c -lmpv -ldl
#define _GNU_SOURCE
#include <dlfcn.h>
#include <libavutil/frame.h>
#include <locale.h>
#include <mpv/client.h>
#include <mpv/render.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

static atomic_long decoded;

// libmpv's video decoder receives its pictures through this libavcodec call; the executable's
// definition comes first in symbol lookup, so every call of libmpv's lands here.
int avcodec_receive_frame(void *context, void *frame)
{
    static int (*real)(void *, void *);
    if (!real)
        real = (int (*)(void *, void *))dlsym(RTLD_NEXT, "avcodec_receive_frame");
    const int result = real(context, frame);
    if (result == 0 && ((AVFrame *)frame)->width > 0)
        atomic_fetch_add(&decoded, 1);
    return result;
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static atomic_int updates;
static void onUpdate(void *unused) { (void)unused; atomic_store(&updates, 1); }

static mpv_handle *mpv;
static mpv_render_context *render;
static int width = 1920, height = 1080;
static unsigned char *pixels;
static long drawn;

// Runs the core for seconds, drawing each new picture; stops early once done() says so.
static void run(double seconds, int (*done)(void))
{
    const double end = now() + seconds;
    while (now() < end) {
        mpv_event *event = mpv_wait_event(mpv, 0.005);
        (void)event;
        if (atomic_exchange(&updates, 0) && (mpv_render_context_update(render) & MPV_RENDER_UPDATE_FRAME)) {
            int size[2] = {width, height};
            size_t stride = (size_t)width * 4;
            mpv_render_param params[] = {
                {MPV_RENDER_PARAM_SW_SIZE, size},
                {MPV_RENDER_PARAM_SW_FORMAT, "0bgr"},
                {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                {MPV_RENDER_PARAM_SW_POINTER, pixels},
                {0},
            };
            mpv_render_context_render(render, params);
            drawn++;
        }
        if (done && done())
            return;
    }
}

static double number(const char *name)
{
    double value = 0;
    mpv_get_property(mpv, name, MPV_FORMAT_DOUBLE, &value);
    return value;
}

static int loaded(void)
{
    int64_t w = 0;
    return mpv_get_property(mpv, "video-params/dw", MPV_FORMAT_INT64, &w) >= 0 && w > 0;
}

static const char *queue;
static void setDirection(const char *dir)
{
    // The held queue opens while backward; the limits are read again by the running decoder.
    if (!strcmp(queue, "held")) {
        const int back = !strcmp(dir, "backward");
        mpv_set_property_string(mpv, "vd-queue-max-samples", back ? "50" : "2");
    }
    mpv_set_property_string(mpv, "play-dir", dir);
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: decoderqueue FILE none|full|bytes|small|held forward|paused|backward [SECONDS]\n");
        return 2;
    }
    setlocale(LC_NUMERIC, "C");
    const char *file = argv[1];
    queue = argv[2];
    const char *action = argv[3];
    const double seconds = argc > 4 ? atof(argv[4]) : (!strcmp(action, "paused") ? 3 : 10);
    pixels = calloc((size_t)width * height, 4);

    mpv = mpv_create();
    const char *options[][2] = {
        {"config", "no"}, {"terminal", "no"}, {"pause", "yes"}, {"keep-open", "yes"},
        {"keep-open-pause", "yes"}, {"idle", "yes"}, {"vo", "libmpv"}, {"ao", "null"},
        {"hwdec", "no"}, {"hr-seek", "yes"}, {"cache", "no"}, {"access-references", "no"},
        {"demuxer-force-retry-on-eof", "yes"}, {"audio-display", "no"}, {"keepaspect", "no"},
    };
    for (size_t i = 0; i < sizeof options / sizeof *options; i++)
        mpv_set_option_string(mpv, options[i][0], options[i][1]);
    if (!strcmp(queue, "none")) {
        mpv_set_option_string(mpv, "vd-queue-enable", "no");
    } else {
        mpv_set_option_string(mpv, "vd-queue-enable", "yes");
        if (!strcmp(queue, "bytes"))
            mpv_set_option_string(mpv, "vd-queue-max-bytes", "64MiB");
        if (!strcmp(queue, "held") || !strcmp(queue, "small")) {
            mpv_set_option_string(mpv, "vd-queue-max-samples", "2");
            mpv_set_option_string(mpv, "vd-queue-max-bytes", "64MiB");
        }
    }
    if (mpv_initialize(mpv) < 0)
        return 1;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, MPV_RENDER_API_TYPE_SW}, {0}};
    if (mpv_render_context_create(&render, mpv, params) < 0)
        return 1;
    mpv_render_context_set_update_callback(render, onUpdate, NULL);

    const char *load[] = {"loadfile", file, NULL};
    mpv_command(mpv, load);
    run(20, loaded);
    run(0.2, NULL);

    const double start = now();
    if (!strcmp(action, "forward")) {
        mpv_set_property_string(mpv, "pause", "no");
        run(seconds, NULL);
    } else if (!strcmp(action, "paused")) {
        run(seconds, NULL);
    } else {
        const char *end[] = {"seek", "100", "absolute-percent+exact", NULL};
        mpv_command(mpv, end);
        run(20, loaded);
        run(1.0, NULL);
        setDirection("backward");
        drawn = 0;
        mpv_set_property_string(mpv, "pause", "no");
        run(seconds, NULL);
    }
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    printf("%s %s %s: decoded %ld, drawn %ld in %.1f s, dropped %.0f+%.0f, position %.2f, CPU %.2f s, peak %ld MB\n",
           file, queue, action, (long)decoded, drawn, now() - start, number("frame-drop-count"),
           number("decoder-frame-drop-count"), number("time-pos"),
           usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6,
           usage.ru_maxrss / 1024);
    mpv_render_context_free(render);
    mpv_terminate_destroy(mpv);
    return 0;
}
