/*
 * Keeps the taskbar policy in one file-level value and applies it to X11 top-level windows in two
 * ways: mapped windows get a request to the window manager, and unmapped ones get the state set
 * directly. An application-wide event filter, installed by setActivationPolicy, repeats the second
 * path for each top-level window as it is shown.
 */
#include "platform/shell/activation_policy.h"

#include "platform/shell/x11_window_state.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

namespace kestrova::platform {

namespace {

ActivationPolicy currentPolicy = ActivationPolicy::regular;

// Null without a QGuiApplication or when Qt does not run on X11, which leaves windows untouched by
// both the filter and setActivationPolicy.
xcb_connection_t* x11Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app == nullptr) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

bool isTopLevel(const QWindow* window) { return window->parent() == nullptr; }

// Marks each top-level window as it is shown, before it is mapped.
class ShowWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = qobject_cast<QWindow*>(watched);
            xcb_connection_t* connection = x11Connection();
            if (window && isTopLevel(window) && connection)
                setSkipTaskbarOnUnmappedWindow(connection, xcb_window_t(window->winId()),
                                               currentPolicy == ActivationPolicy::accessory);
        }
        // Returns false so the Show event still reaches the window.
        return false;
    }
};

void watchShownWindows() {
    // The function-local static installs the filter only once, however often the policy changes;
    // parenting it to the application deletes it with the application.
    static ShowWatcher* watcher = [] {
        auto* w = new ShowWatcher;
        w->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(w);
        return w;
    }();
    (void)watcher;
}

}  // namespace

ActivationPolicy activationPolicy() { return currentPolicy; }

void setActivationPolicy(ActivationPolicy policy) {
    // The policy is recorded even when no application exists yet.
    currentPolicy = policy;
    if (QCoreApplication::instance() == nullptr) return;
    watchShownWindows();
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) return;
    const bool skip = policy == ActivationPolicy::accessory;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        // A window without a native handle is skipped, since winId() would create one; the filter
        // marks it when it is shown.
        if (!window->handle()) continue;
        const auto id = xcb_window_t(window->winId());
        if (window->isVisible())
            requestSkipTaskbar(connection, root, id, skip);
        else
            setSkipTaskbarOnUnmappedWindow(connection, id, skip);
    }
}

}  // namespace kestrova::platform
