/*
 * Opens its own X connection, requests the CLIPBOARD selection as UTF8_STRING for a window that is
 * never mapped, then destroys the window and disconnects without reading an event.
 */
#include "vanishing_reader.h"

#include <X11/Xlib.h>

namespace window_test {

bool ask_for_the_clipboard_and_go(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (display == nullptr) return false;
    const ::Window asker = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, "UTF8_STRING", False),
                      XInternAtom(display, "ZQ_ASKED", False), asker, CurrentTime);
    XDestroyWindow(display, asker);
    // Closing also sends the queued requests, so the server gets the conversion request without an
    // XFlush.
    XCloseDisplay(display);
    return true;
}

}  // namespace window_test
