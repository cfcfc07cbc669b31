/*
 * Finds the X11 windows of started tasks by process id and asks the window manager to minimise,
 * hide, maximise or show them. Each public call opens its own Display11 connection, looks up the
 * window with findWindow, sends its requests and closes the connection again. While the connection
 * is open, X errors are ignored for the whole process, since Xlib has just one error handler. A
 * build without X11 has versions that do nothing and report no window.
 */
#include "platform/system/task_windows.h"

#ifdef TIDEWELL_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include <cstdlib>
#include <functional>

namespace platform {

#ifdef TIDEWELL_HAVE_X11

namespace {

int ignoreErrors(::Display*, XErrorEvent*)
{
    return 0;
}

// A connection of its own; a window that goes away while it is looked at
// gives an X error, which must not end the program.
class Display11 {
public:
    Display11() : display_(std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr)
    {
        if (display_)
            previous_ = XSetErrorHandler(ignoreErrors);
    }
    ~Display11()
    {
        // XSync waits until the server has answered all requests, so late errors still meet
        // ignoreErrors; restoring the handler first would let them reach the previous one.
        if (display_) {
            XSync(display_, False);
            XSetErrorHandler(previous_);
            XCloseDisplay(display_);
        }
    }
    // A copy would close the same connection twice.
    Display11(const Display11&) = delete;
    Display11& operator=(const Display11&) = delete;
    ::Display* get() const { return display_; }

private:
    ::Display* display_;
    int (*previous_)(::Display*, XErrorEvent*) = nullptr;
};

long windowPid(::Display* display, Window window)
{
    // True means the atom is not created: if it does not exist, no window can carry the property.
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return -1;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
            == Success
        && data && items == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// The first window of the process, walking the tree from the root: a
// top-level window, or the client window inside a window manager's frame.
Window findWindow(::Display* display, pid_t process, bool viewableOnly)
{
    // A std::function, because the lambda calls itself. With depth 0 for the root's children and a
    // limit of 2, three levels below the root are looked at.
    std::function<Window(Window, int)> walk = [&](Window parent, int depth) -> Window {
        Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, parent, &root, &up, &children, &count))
            return 0;
        Window found = 0;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            // Override-redirect windows, such as menus and tooltips, bypass the window manager and
            // are passed over. The children of a window that fails the test are still searched.
            if (windowPid(display, children[i]) == process && XGetWindowAttributes(display, children[i], &attributes)
                && !attributes.override_redirect && (!viewableOnly || attributes.map_state == IsViewable))
                found = children[i];
            else if (depth < 2)
                found = walk(children[i], depth + 1);
        }
        if (children)
            XFree(children);
        return found;
    };
    return walk(DefaultRootWindow(display), 0);
}

void sendState(::Display* display, Window window, bool add, const char* first, const char* second)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = add ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, first, False));
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, second, False));
    event.xclient.data.l[3] = 1;
    // Sent to the root window with these masks because that is where the window manager listens
    // for such requests. Naming both directions in one event changes them together.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

int IconizeTaskWindows(const std::vector<TaskEntry>& tasks)
{
    Display11 display;
    if (!display.get())
        return 0;
    int count = 0;
    for (const TaskEntry& task : tasks) {
        if (task.self)
            continue;
        // Windows that are already minimised are not viewable, so they are neither found nor
        // counted.
        Window window = findWindow(display.get(), task.process, true);
        if (window && XIconifyWindow(display.get(), window, DefaultScreen(display.get())))
            ++count;
    }
    XFlush(display.get());
    return count;
}

bool ShowTaskWindow(const TaskEntry& task, int showMode)
{
    Display11 display;
    if (!display.get())
        return false;
    ::Display* d = display.get();
    // Hidden and minimised windows count here too, or they could never be shown again.
    Window window = findWindow(d, task.process, false);
    if (!window)
        return false;
    switch (showMode) {
    case 3:
        XIconifyWindow(d, window, DefaultScreen(d));
        break;
    case 4:
        XWithdrawWindow(d, window, DefaultScreen(d));
        break;
    default:
        // Mapped before the state request, because a window manager handles that request for
        // windows it manages, and a withdrawn one is not managed. Any mode but 2 takes maximising
        // away.
        XMapWindow(d, window);
        sendState(d, window, showMode == 2, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
        XRaiseWindow(d, window);
        break;
    }
    XFlush(d);
    // True tells that a window was found and asked, not that the window manager complied.
    return true;
}

#else

int IconizeTaskWindows(const std::vector<TaskEntry>&)
{
    return 0;
}

bool ShowTaskWindow(const TaskEntry&, int)
{
    return false;
}

#endif

}  // namespace platform
