// The window state keeper and the zoom keys on a real GTK window holding a web view, managed by
// openbox on a private display. Run through tests/support/sandbox-run.sh.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "src/window/placement/window_state_file.h"
#include "src/window/placement/window_state_keeper.h"
#include "src/window/zoom/zoom_keys.h"
#include "tests/commands/window_manager.h"
#include "tests/support/engine_web_view.h"
#include "tests/support/main_loop.h"
#include "tests/support/temporary_folder.h"

namespace kestrona::window {
namespace {

using testsupport::wait_until;

std::string contents(const std::string& path) {
    g_autofree gchar* text = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &text, &length, nullptr)) return {};
    return std::string(text, length);
}

bool holds(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

class WindowWithView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        path_ = placement::window_state_path(folder_.path().string());
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
        gtk_window_set_default_size(GTK_WINDOW(window_), 1000, 700);
        g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
        view_ = testsupport::new_engine_web_view(webkit_web_context_get_default(), content);
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    }
    void TearDown() override {
        if (window_ != nullptr) gtk_widget_destroy(window_);
    }

    bool saved(const std::string& line) {
        return static_cast<bool>(wait_until("the state file to hold " + line, [&] { return holds(contents(path_), line); }));
    }

    gboolean press(guint keyval, GdkModifierType state) {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view_))));
        event->key.keyval = keyval;
        event->key.state = state;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
        gboolean handled = FALSE;
        g_signal_emit_by_name(view_, "key-press-event", &event->key, &handled);
        gdk_event_free(event);
        return handled;
    }

    gboolean scroll(GdkScrollDirection direction, GdkModifierType state) {
        GdkEvent* event = gdk_event_new(GDK_SCROLL);
        event->scroll.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(view_))));
        event->scroll.direction = direction;
        event->scroll.state = state;
        // Inside the page, from the display's pointer, as a real turn of the wheel comes.
        event->scroll.x = 40;
        event->scroll.y = 40;
        event->scroll.time = GDK_CURRENT_TIME;
        gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
        gboolean handled = FALSE;
        g_signal_emit_by_name(view_, "scroll-event", &event->scroll, &handled);
        gdk_event_free(event);
        return handled;
    }

    testsupport::TemporaryFolder folder_;
    std::string path_;
    GtkWidget* window_ = nullptr;  // destroyed by the test or at tear-down
    WebKitWebView* view_ = nullptr;  // owned by the window
};

TEST_F(WindowWithView, SizeZoomAndMaximisedStateAreSavedAndTheLastStateOnClose) {
    placement::keep_window_state(GTK_WINDOW(window_), view_, path_, {});
    gtk_widget_show_all(window_);
    ASSERT_TRUE(saved("width=1000")) << contents(path_);
    EXPECT_TRUE(holds(contents(path_), "height=700")) << contents(path_);

    gtk_window_resize(GTK_WINDOW(window_), 1100, 750);
    ASSERT_TRUE(saved("width=1100")) << contents(path_);

    webkit_web_view_set_zoom_level(view_, 1.25);
    ASSERT_TRUE(saved("zoom=1.25")) << contents(path_);

    // Maximised, the size it returns to is kept, not the screen's.
    gtk_window_maximize(GTK_WINDOW(window_));
    ASSERT_TRUE(saved("maximised=true")) << contents(path_);
    EXPECT_TRUE(holds(contents(path_), "width=1100")) << contents(path_);
    gtk_window_unmaximize(GTK_WINDOW(window_));
    ASSERT_TRUE(saved("maximised=false")) << contents(path_);

    // Closing writes at once what has not been written yet.
    webkit_web_view_set_zoom_level(view_, 0.9);
    gtk_widget_destroy(std::exchange(window_, nullptr));
    EXPECT_TRUE(holds(contents(path_), "zoom=0.9")) << contents(path_);
    EXPECT_TRUE(holds(contents(path_), "width=1100")) << contents(path_);
}

// Maximised at once, before any size was saved: the size it returns to is the one it opened at.
TEST_F(WindowWithView, AWindowMaximisedBeforeItsFirstSaveKeepsTheSizeItOpenedAt) {
    placement::keep_window_state(GTK_WINDOW(window_), view_, path_, {});
    gtk_window_maximize(GTK_WINDOW(window_));
    gtk_widget_show_all(window_);
    ASSERT_TRUE(saved("maximised=true")) << contents(path_);
    EXPECT_TRUE(holds(contents(path_), "width=1000")) << contents(path_);
    EXPECT_TRUE(holds(contents(path_), "height=700")) << contents(path_);
}

// The zoom keys and the wheel reach the page first; those it leaves alone come back to the view
// and step its level. The page's answer takes a trip to its process, so each step is waited for.
class ZoomOnAPage : public WindowWithView {
protected:
    void show(const char* html) {
        zoom::watch_zoom_keys(view_);
        gtk_widget_show_all(window_);
        gtk_widget_grab_focus(GTK_WIDGET(view_));
        webkit_web_view_load_html(view_, html, "https://app.kestrona.test/");
        ASSERT_TRUE(wait_until("the page to load", [&] { return !webkit_web_view_is_loading(view_); }));
        ASSERT_TRUE(wait_until("the page's script to run", [&] { return title() == "ready"; }));
    }

    std::string title() const {
        const char* title = webkit_web_view_get_title(view_);
        return title != nullptr ? title : "";
    }

    ::testing::AssertionResult level_becomes(double level, const std::string& after) {
        return wait_until("the zoom level " + std::to_string(level) + " after " + after,
                          [&] { return std::abs(webkit_web_view_get_zoom_level(view_) - level) < 1e-9; });
    }
};

// A page is ready for input once it has drawn: before its first frames the engine may not yet know
// where the page listens for the wheel.
#define READY_AFTER_TWO_FRAMES "requestAnimationFrame(() => requestAnimationFrame(() => { document.title = 'ready'; }));"

constexpr const char* quiet_page = "<body><script>" READY_AFTER_TWO_FRAMES "</script></body>";

TEST_F(ZoomOnAPage, KeysAndWheelThePageLeavesAloneStepTheViewsLevel) {
    show(quiet_page);
    constexpr auto ctrl = GDK_CONTROL_MASK;
    struct Step {
        guint keyval;
        guint state;
        double level;
    };
    const Step steps[] = {
        {GDK_KEY_equal, ctrl, 1.1},           {GDK_KEY_plus, ctrl | GDK_SHIFT_MASK, 1.25},
        {GDK_KEY_KP_Add, ctrl, 1.5},          {GDK_KEY_minus, ctrl, 1.25},
        {GDK_KEY_KP_Subtract, ctrl, 1.1},     {GDK_KEY_0, ctrl, 1.0},
        {GDK_KEY_minus, ctrl, 0.9},           {GDK_KEY_KP_0, ctrl, 1.0},
    };
    for (const auto& step : steps) {
        press(step.keyval, static_cast<GdkModifierType>(step.state));
        EXPECT_TRUE(level_becomes(step.level, gdk_keyval_name(step.keyval)));
    }
    scroll(GDK_SCROLL_UP, ctrl);
    EXPECT_TRUE(level_becomes(1.1, "Ctrl and the wheel up"));
    scroll(GDK_SCROLL_DOWN, ctrl);
    scroll(GDK_SCROLL_DOWN, ctrl);
    EXPECT_TRUE(level_becomes(0.9, "Ctrl and the wheel down twice"));
}

TEST_F(ZoomOnAPage, KeysAndWheelThePageTakesStayThePages) {
    show("<body><script>"
         "addEventListener('keydown', (e) => { if (e.ctrlKey && e.key === '=') { e.preventDefault(); "
         "  document.title += ' key'; } });"
         "addEventListener('wheel', (e) => { if (e.ctrlKey) { e.preventDefault(); document.title += ' wheel'; } },"
         "  {passive: false});"
         READY_AFTER_TWO_FRAMES "</script></body>");
    press(GDK_KEY_equal, GDK_CONTROL_MASK);
    scroll(GDK_SCROLL_UP, GDK_CONTROL_MASK);
    // The key and the wheel travel to the page apart, so either may arrive first.
    ASSERT_TRUE(wait_until("the page to take the key and the wheel", [&] {
        return title() == "ready key wheel" || title() == "ready wheel key";
    })) << title();
    // A key it leaves alone, after them: had either zoomed in, this would not land on 90 %.
    press(GDK_KEY_minus, GDK_CONTROL_MASK);
    EXPECT_TRUE(level_becomes(0.9, "Ctrl+-, the key the page leaves alone"));
}

}  // namespace
}  // namespace kestrona::window

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "the window state tests need a display; run them through tests/support/sandbox-run.sh\n");
        return 1;
    }
    const kestrona::commands::testing::WindowManager window_manager;
    if (!window_manager.running()) return 1;
    return RUN_ALL_TESTS();
}
