#include "src/window/placement/window_state_keeper.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "src/window/placement/window_state_file.h"
#include "src/window/zoom/zoom_ladder.h"

namespace kestrona::window::placement {
namespace {

bool places_windows_by_position(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
    // Only X11 tells a window where it is; on Wayland the position reads as 0,0 and a move is
    // ignored, so none is saved there.
    return display != nullptr && GDK_IS_X11_DISPLAY(display);
#else
    (void)display;
    return false;
#endif
}

class Keeper {
public:
    Keeper(GtkWindow* window, WebKitWebView* webview, std::string path, const WindowState& saved)
        : window_(window),
          webview_(webview),
          path_(std::move(path)),
          state_(saved),
          with_position_(places_windows_by_position(gtk_widget_get_display(GTK_WIDGET(window)))) {
        // The size the window opens at is the one it returns to until the user resizes it: a
        // window maximised before its first unmaximised size was saved comes back from
        // maximised at that size, not at whatever a configure carried meanwhile.
        if (!state_.size) {
            int width = 0, height = 0;
            gtk_window_get_default_size(window_, &width, &height);
            if (width > 0 && height > 0) state_.size = LogicalSize{width, height};
        }
    }
    Keeper(const Keeper&) = delete;
    Keeper& operator=(const Keeper&) = delete;
    ~Keeper() {
        if (timer_ != 0) g_source_remove(timer_);
    }

    void configured() {
        // Only noted here and taken when the window is still (save): a configure can come before
        // the window manager's word that it maximised the window, carrying the maximised size,
        // and by the time the window is still that word has come.
        int width = 0, height = 0;
        gtk_window_get_size(window_, &width, &height);
        pending_size_ = LogicalSize{width, height};
        if (with_position_) {
            int x = 0, y = 0;
            gtk_window_get_position(window_, &x, &y);
            pending_position_ = LogicalPoint{x, y};
        }
        schedule();
    }

    void state_changed(GdkWindowState state) {
        // A window being withdrawn (hidden or closing) says nothing about how the user left it.
        if ((state & GDK_WINDOW_STATE_WITHDRAWN) != 0) return;
        state_.maximised = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
        fullscreen_ = (state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
        schedule();
    }

    void zoomed() {
        state_.zoom = zoom::nearest_step(webkit_web_view_get_zoom_level(webview_));
        schedule();
    }

    void save() {
        if (timer_ != 0) g_source_remove(timer_);
        timer_ = 0;
        if (!state_.maximised && !fullscreen_) {
            if (pending_size_) state_.size = LogicalSize{std::max(pending_size_->width, minimum_window_size.width),
                                                         std::max(pending_size_->height, minimum_window_size.height)};
            if (pending_position_) state_.position = pending_position_;
        }
        auto text = serialise_window_state(state_);
        if (text == written_) return;
        if (auto saved = write_window_state(path_, text); !saved) {
            // The window works as well without; it opens at the rule's size next time.
            std::fprintf(stderr, "kestrona: window state not saved: %s\n", saved.error().c_str());
            return;
        }
        written_ = std::move(text);
    }

    void closing() {
        g_signal_handlers_disconnect_by_data(webview_, this);
        save();
    }

    // The text the file holds, so that an unchanged state is not written again.
    void already_written(std::string text) { written_ = std::move(text); }

private:
    void schedule() {
        if (timer_ != 0) g_source_remove(timer_);
        timer_ = g_timeout_add(static_cast<guint>(save_delay.count()), on_timer, this);
    }

    static gboolean on_timer(gpointer data) {
        auto* keeper = static_cast<Keeper*>(data);
        keeper->timer_ = 0;  // the source ends with this call
        keeper->save();
        return G_SOURCE_REMOVE;
    }

    GtkWindow* window_;       // borrowed: the keeper lives as long as the window
    WebKitWebView* webview_;  // borrowed: a child of the window, disconnected when it closes
    std::string path_;
    WindowState state_;
    bool with_position_;
    bool fullscreen_ = false;
    std::optional<LogicalSize> pending_size_;
    std::optional<LogicalPoint> pending_position_;
    std::string written_;
    guint timer_ = 0;
};

gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer keeper) {
    static_cast<Keeper*>(keeper)->configured();
    return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer keeper) {
    static_cast<Keeper*>(keeper)->state_changed(event->new_window_state);
    return FALSE;
}

void on_zoom(GObject*, GParamSpec*, gpointer keeper) { static_cast<Keeper*>(keeper)->zoomed(); }

void on_destroy(GtkWidget*, gpointer keeper) { static_cast<Keeper*>(keeper)->closing(); }

void delete_keeper(gpointer keeper) { delete static_cast<Keeper*>(keeper); }

}  // namespace

void keep_window_state(GtkWindow* window, WebKitWebView* webview, std::string path, const WindowState& saved) {
    auto* keeper = new Keeper(window, webview, std::move(path), saved);
    keeper->already_written(serialise_window_state(saved));
    // Deleted with the window's data, after its "destroy" handlers have run.
    g_object_set_data_full(G_OBJECT(window), "kestrona-window-state", keeper, delete_keeper);
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), keeper);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), keeper);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), keeper);
    g_signal_connect(webview, "notify::zoom-level", G_CALLBACK(on_zoom), keeper);
}

}  // namespace kestrona::window::placement
