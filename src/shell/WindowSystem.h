#pragma once

// What the windows around the study window ask of the window system beyond
// Qt's portable calls. The X11 parts are done through xcb where the program
// runs on X; elsewhere they fall back to plain Qt or do nothing.

class QColor;
class QWidget;

namespace shell {

// Puts the window's frame in the middle of the available area of its screen.
void centreOnScreen(QWidget* window);

// Shows the window maximized. Where no window manager runs to maximize it
// (a bare X server), the window is given the screen's area itself.
void showMaximized(QWidget* window);

// Keeps a top-level window out of the taskbar (and the pager). On X11 the
// window gets the _NET_WM_STATE_SKIP_TASKBAR hint each time before it is
// mapped. Elsewhere it does nothing: on Windows the windows that need it are
// tool windows instead.
void skipTaskbar(QWidget* window);

// Keeps the title of an untitled window empty in the window system too. Qt
// names a window with an empty title after the program ("wordloft") in the
// window lists of the desktop; on X11 the name is cleared each time before
// the window is mapped. Elsewhere it does nothing.
void keepTitleEmpty(QWidget* window);

// Sends what is queued for the window system now (on X11, the requests in
// the connection's buffer) instead of when the event loop next waits: a
// window just shown then appears before the program goes on with other work.
void flushWindowSystem();

// For a window that shows nothing but one colour: on X11 the X server fills
// it with `colour` itself, and Qt neither paints it nor keeps a window-sized
// image for it (for a full-screen window, megabytes of shared memory).
// Returns false where that is not possible; the caller then lets Qt paint.
bool fillByWindowSystem(QWidget* window, const QColor& colour);

}  // namespace shell
