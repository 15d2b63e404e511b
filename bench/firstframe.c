// Watches the X screen from outside and prints the wall-clock time (ns since the epoch) at which
// the picture of the movie first appears on it: when most points of a grid over the screen show
// the colours of the reference, the movie's first frame scaled to the screen (raw RGB24 made by
// ffmpeg). A point counts when each channel is within the tolerance; moving parts of the test
// pattern and the players' different scalers leave a few points off, hence the share.
// Usage: firstframe REFERENCE.rgb TIMEOUT_SECONDS   (DISPLAY names the screen)
// Prints the time, or "timeout", and exits 0 or 1.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kCols = 32, kRows = 18, kTolerance = 48 };
static const double kShare = 0.85;

static long long nowNs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: firstframe REFERENCE.rgb TIMEOUT_SECONDS\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "firstframe: no display\n");
        return 2;
    }
    const int screen = DefaultScreen(dpy);
    const int w = DisplayWidth(dpy, screen), h = DisplayHeight(dpy, screen);
    const Window root = RootWindow(dpy, screen);

    unsigned char *ref = malloc((size_t)w * h * 3);
    FILE *in = fopen(argv[1], "rb");
    if (!ref || !in || fread(ref, 3, (size_t)w * h, in) != (size_t)w * h) {
        fprintf(stderr, "firstframe: %s is not a %dx%d RGB24 picture\n", argv[1], w, h);
        return 2;
    }
    fclose(in);

    const long long deadline = nowNs() + (long long)(atof(argv[2]) * 1e9);
    const struct timespec pause = {0, 2000000};
    while (nowNs() < deadline) {
        int match = 0;
        for (int r = 0; r < kRows; ++r) {
            const int y = (2 * r + 1) * h / (2 * kRows);
            XImage *line = XGetImage(dpy, root, 0, y, (unsigned)w, 1, AllPlanes, ZPixmap);
            if (!line)
                continue;
            for (int c = 0; c < kCols; ++c) {
                const int x = (2 * c + 1) * w / (2 * kCols);
                const unsigned long p = XGetPixel(line, x, 0);
                const int rgb[3] = {(int)(p >> 16) & 255, (int)(p >> 8) & 255, (int)p & 255};
                const unsigned char *want = ref + ((size_t)y * w + x) * 3;
                int ok = 1;
                for (int k = 0; k < 3; ++k)
                    ok &= abs(rgb[k] - want[k]) <= kTolerance;
                match += ok;
            }
            XDestroyImage(line);
        }
        if (match >= kShare * kCols * kRows) {
            printf("%lld\n", nowNs());
            return 0;
        }
        nanosleep(&pause, NULL);
    }
    printf("timeout\n");
    return 1;
}
