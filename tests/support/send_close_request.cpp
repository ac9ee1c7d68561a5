/*
 * Loads libX11 at run time, looks up five functions in it, connects to the display and sends the
 * window a client message. A step that fails leaves its reason in the returned string. The
 * connection is closed before the library is, since closing it still runs libX11 code.
 */
#include "tests/support/send_close_request.h"

#include <X11/Xlib.h>  // types only
#include <dlfcn.h>

namespace {

template <typename Function>
Function Symbol(void* library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library, name));
}

}  // namespace

std::string SendCloseRequest(const std::string& display, unsigned long window) {
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11) {
        return std::string("dlopen libX11.so.6: ") + dlerror();
    }
    auto openDisplay = Symbol<Display* (*)(const char*)>(x11, "XOpenDisplay");
    auto internAtom = Symbol<Atom (*)(Display*, const char*, Bool)>(x11, "XInternAtom");
    auto sendEvent = Symbol<Status (*)(Display*, Window, Bool, long, XEvent*)>(x11, "XSendEvent");
    auto sync = Symbol<int (*)(Display*, Bool)>(x11, "XSync");
    auto closeDisplay = Symbol<int (*)(Display*)>(x11, "XCloseDisplay");
    std::string failure;
    if (!openDisplay || !internAtom || !sendEvent || !sync || !closeDisplay) {
        failure = "libX11.so.6 lacks a function";
    } else if (Display* connection = openDisplay(display.c_str())) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = internAtom(connection, "WM_PROTOCOLS", False);
        // Format 32 makes Xlib read the data as longs, so the atom and the timestamp take one slot
        // each.
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(internAtom(connection, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // Zero means the event could not be encoded for sending; a nonzero result does not say
        // that the window has closed.
        if (sendEvent(connection, window, False, NoEventMask, &event) == 0) {
            failure = "XSendEvent failed";
        }
        // Waits until the server has processed the request.
        sync(connection, False);
        closeDisplay(connection);
    } else {
        failure = "XOpenDisplay " + display + " failed";
    }
    dlclose(x11);
    return failure;
}
