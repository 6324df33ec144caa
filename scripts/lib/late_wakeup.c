// Preloaded into the game by check-window: holds back SDL's wake-up message
// to the window (sent over a connection of SDL's own when an event comes in
// during a wait) until that connection is closed, so that the X server takes
// it after the window is gone, as a busy server now and then does. Touches
// the file named by LATE_WAKEUP_MARK once it holds a message, so that the
// check knows the message was held.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static Display* held;

static void mark(void)
{
    const char* path = getenv("LATE_WAKEUP_MARK");
    if (path) {
        int fd = open(path, O_WRONLY | O_CREAT, 0600);
        if (fd >= 0) {
            close(fd);
        }
    }
}

int XSendEvent(Display* display, Window window, Bool propagate, long mask, XEvent* event)
{
    static int (*real)(Display*, Window, Bool, long, XEvent*);
    if (!real) {
        real = (int (*)(Display*, Window, Bool, long, XEvent*))dlsym(RTLD_NEXT, "XSendEvent");
    }
    if (event->type == ClientMessage && !held) {
        char* name = XGetAtomName(display, event->xclient.message_type);
        if (name && strcmp(name, "_SDL_WAKEUP") == 0) {
            held = display;
            mark();
        }
        if (name) {
            XFree(name);
        }
    }
    return real(display, window, propagate, mask, event);
}

int XFlush(Display* display)
{
    static int (*real)(Display*);
    if (!real) {
        real = (int (*)(Display*))dlsym(RTLD_NEXT, "XFlush");
    }
    return display == held ? 0 : real(display);
}
