// Preloaded into a player by bench/playback.sh (LD_PRELOAD) to count what happens to its frames
// without changing the player. It wraps, and forwards unchanged:
//   mpv_create, mpv_terminate_destroy  libmpv's own frame counters, its audio output and whether
//                                      the movie has reached its end, read while the core lives
//   mpv_render_context_render          pictures drawn through the render API, how long each took,
//                                      and how many were drawn over before any put showed them
//   xcb_shm_put_image, XShmPutImage    pictures handed to the X server (Qt uses the first, mpv's
//                                      x11 output the second); only puts of at least a quarter of
//                                      the screen count as pictures, menus and cursors do not
// It writes one line of key=value pairs to $BENCH_SHIM_OUT.PID when the process ends, and an
// empty $BENCH_SHIM_OUT.PID.eof as soon as libmpv says the movie has played to its end.
// Nothing is linked in: every real function is found with dlsym, so a player that does not use
// libmpv (mpv's own command-line player) loads no libmpv because of this file.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct mpv_handle mpv_handle;
typedef struct mpv_render_context mpv_render_context;
typedef struct {
    int type;
    void *data;
} mpv_render_param;
enum { PARAM_INVALID = 0, PARAM_OPENGL_FBO = 3, PARAM_SKIP_RENDERING = 13, PARAM_SW_POINTER = 20 };
enum { FORMAT_FLAG = 3, FORMAT_INT64 = 4 };

static const long kLargePut = 1920L * 1080L / 4;

static atomic_long renders, skips, largePuts, overdrawn;
// A draw not yet handed to the X server; a second draw before the put overwrites a frame unseen.
static atomic_int drawnUnput;
static atomic_llong renderNs, renderMaxNs, firstRenderNs, firstPutNs;
static long long drops[4] = {-1, -1, -1, -1};
static mpv_handle *firstCore;
static int coreSeen, eofMarked;
static long long eofNs;
static char audioOut[64];

static long long nowNs(int clock)
{
    struct timespec ts;
    clock_gettime(clock, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static void *real(const char *name)
{
    void *f = dlsym(RTLD_NEXT, name);
    if (!f) {
        fprintf(stderr, "playshim: no %s\n", name);
        abort();
    }
    return f;
}

static void notePut(long area)
{
    if (area < kLargePut)
        return;
    atomic_fetch_add(&largePuts, 1);
    atomic_store(&drawnUnput, 0);
    long long zero = 0;
    atomic_compare_exchange_strong(&firstPutNs, &zero, nowNs(CLOCK_REALTIME));
}

// Reelview ends without destroying its core, so the counters are read while it plays: four
// times a second from a thread of this file (libmpv's client API may be called from any thread),
// as mpv's own status line does. The last reading is the one reported.
static const char *const kCounters[4] = {"frame-drop-count", "decoder-frame-drop-count",
                                         "mistimed-frame-count", "vo-delayed-frame-count"};
static pthread_mutex_t coreLock = PTHREAD_MUTEX_INITIALIZER;

static void readCounters(void)
{
    static int (*get)(mpv_handle *, const char *, int, void *);
    static char *(*getString)(mpv_handle *, const char *);
    static void (*freeString)(void *);
    if (!get) {
        get = (int (*)(mpv_handle *, const char *, int, void *))dlsym(RTLD_DEFAULT, "mpv_get_property");
        getString = (char *(*)(mpv_handle *, const char *))dlsym(RTLD_DEFAULT, "mpv_get_property_string");
        freeString = (void (*)(void *))dlsym(RTLD_DEFAULT, "mpv_free");
    }
    pthread_mutex_lock(&coreLock);
    for (int i = 0; i < 4 && firstCore && get; ++i) {
        int64_t v = 0;
        if (get(firstCore, kCounters[i], FORMAT_INT64, &v) >= 0)
            drops[i] = v;
    }
    int eof = 0;
    if (firstCore && get && get(firstCore, "eof-reached", FORMAT_FLAG, &eof) >= 0 && eof && !eofNs)
        eofNs = nowNs(CLOCK_REALTIME);
    if (firstCore && getString && !audioOut[0]) {
        char *ao = getString(firstCore, "current-ao");
        if (ao) {
            snprintf(audioOut, sizeof audioOut, "%s", ao);
            freeString(ao);
        }
    }
    pthread_mutex_unlock(&coreLock);
    // The script waits for this file to end Reelview once its movie has played to the end.
    const char *path = getenv("BENCH_SHIM_OUT");
    if (eof && path && *path && !eofMarked) {
        char name[4096];
        snprintf(name, sizeof name, "%s.%d.eof", path, (int)getpid());
        FILE *marker = fopen(name, "w");
        if (marker) {
            fclose(marker);
            eofMarked = 1;
        }
    }
}

static void *pollCounters(void *unused)
{
    (void)unused;
    const struct timespec quarter = {0, 250000000};
    for (;;) {
        nanosleep(&quarter, NULL);
        readCounters();
    }
    return NULL;
}

mpv_handle *mpv_create(void)
{
    static mpv_handle *(*f)(void);
    if (!f)
        f = real("mpv_create");
    mpv_handle *h = f();
    pthread_mutex_lock(&coreLock);
    const int first = h && !coreSeen;
    if (first) {
        firstCore = h;
        coreSeen = 1;
    }
    pthread_mutex_unlock(&coreLock);
    if (first) {
        pthread_t poller;
        if (pthread_create(&poller, NULL, pollCounters, NULL) == 0)
            pthread_detach(poller);
    }
    return h;
}

void mpv_terminate_destroy(mpv_handle *h)
{
    static void (*f)(mpv_handle *);
    if (!f)
        f = real("mpv_terminate_destroy");
    if (h && h == firstCore) {
        readCounters();
        pthread_mutex_lock(&coreLock);
        firstCore = NULL;
        pthread_mutex_unlock(&coreLock);
    }
    f(h);
}

int mpv_render_context_render(mpv_render_context *ctx, mpv_render_param *params)
{
    static int (*f)(mpv_render_context *, mpv_render_param *);
    if (!f)
        f = real("mpv_render_context_render");
    int draws = 0, skip = 0;
    for (mpv_render_param *p = params; p && p->type != PARAM_INVALID; ++p) {
        if (p->type == PARAM_SW_POINTER || p->type == PARAM_OPENGL_FBO)
            draws = 1;
        if (p->type == PARAM_SKIP_RENDERING && p->data && *(int *)p->data)
            skip = 1;
    }
    const long long start = nowNs(CLOCK_MONOTONIC);
    const int result = f(ctx, params);
    if (draws && !skip && result >= 0) {
        const long long took = nowNs(CLOCK_MONOTONIC) - start;
        atomic_fetch_add(&renders, 1);
        if (atomic_exchange(&drawnUnput, 1))
            atomic_fetch_add(&overdrawn, 1);
        atomic_fetch_add(&renderNs, took);
        long long max = atomic_load(&renderMaxNs);
        while (took > max && !atomic_compare_exchange_weak(&renderMaxNs, &max, took)) {
        }
        long long zero = 0;
        atomic_compare_exchange_strong(&firstRenderNs, &zero, nowNs(CLOCK_REALTIME));
    } else if (skip) {
        atomic_fetch_add(&skips, 1);
    }
    return result;
}

// libxcb's cookie is a struct of one unsigned int, returned in a register like the int itself.
typedef struct {
    unsigned int sequence;
} Cookie;

Cookie xcb_shm_put_image(void *c, uint32_t drawable, uint32_t gc, uint16_t total_width, uint16_t total_height,
                         uint16_t src_x, uint16_t src_y, uint16_t src_width, uint16_t src_height, int16_t dst_x,
                         int16_t dst_y, uint8_t depth, uint8_t format, uint8_t send_event, uint32_t shmseg,
                         uint32_t offset)
{
    static Cookie (*f)(void *, uint32_t, uint32_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                       int16_t, int16_t, uint8_t, uint8_t, uint8_t, uint32_t, uint32_t);
    if (!f)
        f = real("xcb_shm_put_image");
    notePut((long)src_width * src_height);
    return f(c, drawable, gc, total_width, total_height, src_x, src_y, src_width, src_height, dst_x, dst_y, depth,
             format, send_event, shmseg, offset);
}

int XShmPutImage(void *dpy, unsigned long d, void *gc, void *image, int src_x, int src_y, int dst_x, int dst_y,
                 unsigned int src_width, unsigned int src_height, int send_event)
{
    static int (*f)(void *, unsigned long, void *, void *, int, int, int, int, unsigned int, unsigned int, int);
    if (!f)
        f = real("XShmPutImage");
    notePut((long)src_width * src_height);
    return f(dpy, d, gc, image, src_x, src_y, dst_x, dst_y, src_width, src_height, send_event);
}

__attribute__((destructor)) static void report(void)
{
    const char *path = getenv("BENCH_SHIM_OUT");
    if (!path || !*path)
        return;
    // The wrapper that measures the player (/usr/bin/time) loads this file too: one file each.
    char name[4096];
    snprintf(name, sizeof name, "%s.%d", path, (int)getpid());
    FILE *out = fopen(name, "w");
    if (!out)
        return;
    const long n = atomic_load(&renders);
    fprintf(out,
            "renders=%ld skips=%ld render_ms_mean=%.2f render_ms_max=%.2f first_render_ns=%lld "
            "puts=%ld overdrawn=%ld first_put_ns=%lld vo_drops=%lld decoder_drops=%lld mistimed=%lld vo_delayed=%lld eof_ns=%lld "
            "ao=%s\n",
            n, atomic_load(&skips), n ? atomic_load(&renderNs) / 1e6 / n : 0.0, atomic_load(&renderMaxNs) / 1e6,
            atomic_load(&firstRenderNs), atomic_load(&largePuts), atomic_load(&overdrawn), atomic_load(&firstPutNs), drops[0], drops[1], drops[2],
            drops[3], eofNs, audioOut[0] ? audioOut : "-");
    fclose(out);
}
