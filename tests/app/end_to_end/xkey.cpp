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

Window FindWindow(Display* display, Window root, const char* title) {
    char* name = nullptr;
    if (XFetchName(display, root, &name) && name) {
        const bool match = std::strncmp(name, title, std::strlen(title)) == 0;
        XFree(name);
        if (match) return root;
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
    if (!display) return 1;
    const Window window = FindWindow(display, DefaultRootWindow(display), argv[1]);
    const KeySym keysym = XStringToKeysym(argv[2]);
    if (!window || keysym == NoSymbol) {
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
