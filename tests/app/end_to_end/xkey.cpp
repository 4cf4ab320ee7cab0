// lumenfold-xkey: presses and releases one key in the X window whose title
// begins with a given text, the way a user's keyboard would reach it
// through the X server (a synthetic key event sent to that window).
//
//   lumenfold-xkey TITLE KEYSYM-NAME     e.g.  lumenfold-xkey Lumenfold F8
//
// Exits 0 when the window was found and the key sent, 1 otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

namespace {

bool IsShown(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) &&
           attributes.map_state == IsViewable && attributes.width > 1 && attributes.height > 1;
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The first shown window whose title begins with `title`, searching the
// tree depth first.
Window FindWindow(Display* display, Window root, const char* title) {
    // The title's bytes, whatever its encoding (Qt writes UTF-8).
    XTextProperty name{};
    if (XGetWMName(display, root, &name) && name.value) {
        const size_t length = std::strlen(title);
        const bool match = name.nitems >= length &&
                           std::strncmp(reinterpret_cast<const char*>(name.value), title, length) == 0;
        XFree(name.value);
        if (match && IsShown(display, root)) return root;
    }
    Window parent, rootReturn;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) found = FindWindow(display, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

void Send(Display* display, Window window, int type, unsigned keycode) {
    XKeyEvent event{};
    event.type = type;
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = None;
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = keycode;
    XSendEvent(display, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&event));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lumenfold-xkey TITLE KEYSYM-NAME\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "lumenfold-xkey: no X display\n");
        return 1;
    }
    XSetErrorHandler(IgnoreErrors);
    const Window window = FindWindow(display, DefaultRootWindow(display), argv[1]);
    const KeySym keysym = XStringToKeysym(argv[2]);
    if (!window || keysym == NoSymbol) {
        std::fprintf(stderr, "lumenfold-xkey: %s\n",
                     window ? "unknown key name" : "no shown window with that title");
        XCloseDisplay(display);
        return 1;
    }
    const unsigned keycode = XKeysymToKeycode(display, keysym);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    Send(display, window, KeyPress, keycode);
    Send(display, window, KeyRelease, keycode);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
