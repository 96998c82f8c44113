#include "shell/WindowSystem.h"

#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>

#ifdef WORDLOFT_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace shell {

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The frame is not known before the first show; the client size is what
    // was designed, so centre that. A window larger than the area (a small
    // screen, a large scale) keeps its top left corner on the screen, so that
    // its title bar and its left-hand controls stay within reach.
    const QSize size = window->frameGeometry().size();
    const int x = std::max(area.x(), area.x() + (area.width() - size.width()) / 2);
    const int y = std::max(area.y(), area.y() + (area.height() - size.height()) / 2);
    window->move(x, y);
}

#ifdef WORDLOFT_HAVE_XCB
namespace {

xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

const xcb_screen_t* defaultScreen(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data; }

// A window manager announces itself through _NET_SUPPORTING_WM_CHECK on
// the root window.
bool windowManagerRuns(xcb_connection_t* c, xcb_window_t root) {
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    if (!reply) return false;
    const bool runs = reply->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(reply) >= 4;
    std::free(reply);
    return runs;
}

// Runs `action` on the native window each time the widget is about to be
// mapped: Qt creates the native window just before the show event and maps
// it just after. Asking for the id earlier (QWidget::winId) would make the
// widget native, and with it every sibling of a window that has a parent.
class BeforeMap : public QObject {
public:
    BeforeMap(QWidget* window, std::function<void(xcb_connection_t*, xcb_window_t)> action)
        : QObject(window), action_(std::move(action)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::Show || !widget || !widget->windowHandle()) return false;
        if (xcb_connection_t* c = x11Connection()) {
            action_(c, static_cast<xcb_window_t>(widget->windowHandle()->winId()));
            xcb_flush(c);
        }
        return false;
    }

private:
    std::function<void(xcb_connection_t*, xcb_window_t)> action_;
};

}  // namespace
#endif

void showMaximized(QWidget* window) {
#ifdef WORDLOFT_HAVE_XCB
    if (xcb_connection_t* c = x11Connection(); c && !window->isVisible()) {
        const xcb_screen_t* screen = defaultScreen(c);
        if (screen && !windowManagerRuns(c, screen->root)) {
            if (QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
                window->setGeometry(s->geometry());
        }
    }
#endif
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    window->show();
}

void skipTaskbar(QWidget* window) {
#ifdef WORDLOFT_HAVE_XCB
    if (!x11Connection()) return;
    new BeforeMap(window, [hinted = xcb_window_t{0}](xcb_connection_t* c, xcb_window_t id) mutable {
        if (id == hinted) return;  // the window keeps it while it exists
        hinted = id;
        // Qt keeps the states it finds on an unmapped window when it adds its
        // own (maximized and so on), so these survive the show.
        const xcb_atom_t states[] = {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"), atom(c, "_NET_WM_STATE_SKIP_PAGER")};
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    });
#else
    (void)window;
#endif
}

void keepTitleEmpty(QWidget* window) {
#ifdef WORDLOFT_HAVE_XCB
    if (!x11Connection()) return;
    new BeforeMap(window, [](xcb_connection_t* c, xcb_window_t id) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 8, 0, "");
    });
#else
    (void)window;
#endif
}

void flushWindowSystem() {
#ifdef WORDLOFT_HAVE_XCB
    if (xcb_connection_t* c = x11Connection()) xcb_flush(c);
#endif
}

bool fillByWindowSystem(QWidget* window, const QColor& colour) {
#ifdef WORDLOFT_HAVE_XCB
    xcb_connection_t* c = x11Connection();
    const xcb_screen_t* screen = c ? defaultScreen(c) : nullptr;
    if (!screen) return false;
    xcb_alloc_color_reply_t* reply = xcb_alloc_color_reply(
        c,
        xcb_alloc_color(c, screen->default_colormap, static_cast<uint16_t>(colour.red() * 257),
                        static_cast<uint16_t>(colour.green() * 257), static_cast<uint16_t>(colour.blue() * 257)),
        nullptr);
    if (!reply) return false;
    const uint32_t pixel = reply->pixel;
    std::free(reply);

    window->setAttribute(Qt::WA_NoSystemBackground);
    window->setAutoFillBackground(false);
    window->setUpdatesEnabled(false);  // nothing for Qt to paint, so no image to keep
    new BeforeMap(window, [pixel](xcb_connection_t* c, xcb_window_t id) {
        xcb_change_window_attributes(c, id, XCB_CW_BACK_PIXEL, &pixel);
    });
    return true;
#else
    (void)window;
    (void)colour;
    return false;
#endif
}

}  // namespace shell
