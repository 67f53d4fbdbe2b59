// The window plug-in, the close request and the window events on real GTK windows, managed by
// openbox on a private display. Run through tests/support/sandbox-run.sh.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/commands/support/main_loop_queue.h"
#include "bridge/commands/webview/webview_commands.h"
#include "bridge/commands/window/close_requests.h"
#include "bridge/commands/window/native_window.h"
#include "bridge/commands/window/window_change_watch.h"
#include "bridge/commands/window/window_commands.h"
#include "bridge/commands/window/window_directory.h"
#include "bridge/events/page_host_list.h"
#include "tests/commands/command_test_support.h"
#include "tests/commands/window_manager.h"
#include "tests/commands/window_manager_requests.h"
#include "tests/support/main_loop.h"

namespace kestrona::commands {
namespace {

using testing::call;
using testing::error_of;
using testing::FakePage;
using testing::json;
using testing::value_of;
using testing::WindowManagerRequests;

using testsupport::wait_until;

void run_pending() {
    // Handles what is ready and returns without blocking. Events the display server has yet to
    // send are not waited for; wait_until is for those.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

gboolean note_on_screen(GtkWidget*, GdkEvent*, gpointer flag) {
    *static_cast<bool*>(flag) = true;
    // FALSE lets the remaining handlers of the event run as well.
    return FALSE;
}

// Records the payloads of one event as shell listeners hear them.
struct Heard {
    std::vector<json> payloads;
    [[nodiscard]] bool any() const { return !payloads.empty(); }
};

// Gives each test one real window labelled "main", a fake page to call from, and the window and
// webview plug-ins. The test thread is also the UI thread: commands that need GTK hand their work
// to queue_, and it runs only while a test iterates the default loop. Window events are not
// published until a test calls watch_window_events; close requests are watched from the start.
class WindowOnScreen : public ::testing::Test {
protected:
    WindowOnScreen() {
        pages_->attach(page_);
        // The commands are given the directory rather than a window, so they can be installed
        // before one exists and also find a window that a test opens later.
        install_window_commands(plugins_, pool_, queue_, windows_, close_requests_);
        install_webview_commands(plugins_, windows_);
        window_ = open_window();
    }

    ~WindowOnScreen() override {
        // The tests' records go before the window does.
        for (const events::ListenerId id : listeners_) bus_.remove_listener(id);
        // Workers must not wait for a loop that nobody iterates any more.
        queue_.close();
        // The directory is asked first because a test may have closed the window, and window_
        // would then point at a destroyed widget.
        if (windows_.native_window("main") != nullptr) gtk_widget_destroy(GTK_WIDGET(window_));
        run_pending();
    }

    // Opens and registers the window and returns once it is on screen. The title, the missing
    // decorations and the 400x300 size are values the query test expects back, and a label takes
    // the place of the web page. A test whose window was closed calls this again and stores the
    // result in window_.
    GtkWindow* open_window() {
        GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(window), "Kestrona");
        gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
        gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
        GtkWidget* content = gtk_label_new("page");
        gtk_container_add(GTK_CONTAINER(window), content);
        windows_.add("main", GTK_WINDOW(window), "main", content);
        close_requests_.watch(GTK_WINDOW(window), "main");
        // GTK calls a window mapped as soon as it has asked the window manager to show it; the
        // tests act on it only once the server says it is on screen, as a user's clicks would.
        bool on_screen = false;
        const gulong handler = g_signal_connect(window, "map-event", G_CALLBACK(note_on_screen), &on_screen);
        gtk_widget_show_all(window);
        // GTK reports a width of 1 for a widget that has not been given its size yet, so anything
        // larger means the layout has happened.
        EXPECT_TRUE(wait_until("the window to be on screen with its size", [&] { return on_screen && gtk_widget_get_allocated_width(window) > 1; }));
        // The handler holds the address of a local, so it must be gone before this function
        // returns.
        g_signal_handler_disconnect(window, handler);
        return GTK_WINDOW(window);
    }

    // Collects the payloads of one event in `heard`, which the listener refers to and which must
    // therefore stay alive while events can arrive. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void listen(std::string_view event, Heard& heard) {
        const auto id = bus_.add_listener(event, events::ListenTarget::any(), [&heard](events::ListenerId, std::string text) {
            heard.payloads.push_back(json::parse(text));
        });
        ASSERT_TRUE(id.has_value());
        listeners_.push_back(*id);
    }

    // Looks in the directory because window_ keeps its old value after the window has been
    // destroyed.
    bool window_open() const { return windows_.native_window("main") != nullptr; }

    GdkWindowState state() const { return window_state(window_); }

    // The order of these members matters: the bus is built on the page list and the close requests
    // on the bus. Destruction runs backwards, so the plug-ins go first and what their commands
    // refer to goes after them.
    std::shared_ptr<events::PageHostList> pages_ = std::make_shared<events::PageHostList>();
    std::shared_ptr<FakePage> page_ = std::make_shared<FakePage>();
    events::ListenerRegistry bus_{pages_};
    WindowDirectory windows_;
    CloseRequests close_requests_{bus_};
    MainLoopQueue queue_;
    transport::WorkerPool pool_;
    transport::PluginStore plugins_;
    GtkWindow* window_ = nullptr;
    std::vector<events::ListenerId> listeners_;
};

// The scale the display runs at: the whole binary runs once more with GDK_SCALE=2, where every
// length a command reports must be the logical one times two.
int expected_scale() {
    // Without the variable the scale is 1.
    const char* scale = g_getenv("GDK_SCALE");
    return scale != nullptr ? std::atoi(scale) : 1;
}

// Waits on the loop for the answer of a command that needs the UI thread.
testing::Call settled(testing::Call made) {
    // The command's work waits in the loop's queue, so the loop has to run until the answer is
    // there. Calling value_of straight away would block this very thread, and the answer could not
    // come before the 30 s failsafe.
    EXPECT_TRUE(wait_until("the command's answer", [&] { return made.outcome->settled(); }));
    return made;
}

TEST_F(WindowOnScreen, QueriesAnswerFromGtk) {
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    // The lengths below are multiplied by this scale, so a wrong one would make each of them
    // misleading; the test stops here instead.
    ASSERT_EQ(scale, expected_scale());
    const std::vector<std::pair<std::string, json>> cases{
        {"title", "Kestrona"},
        {"is_maximized", false},
        {"is_minimized", false},
        {"is_fullscreen", false},
        {"is_decorated", false},
        {"is_resizable", true},
        {"is_maximizable", true},
        {"is_closable", true},
        {"is_visible", true},
        {"is_enabled", true},
        {"is_always_on_top", false},
        {"theme", "light"},
        {"scale_factor", static_cast<double>(scale)},
        {"inner_size", {{"width", 400 * scale}, {"height", 300 * scale}}},
        {"get_all_windows", json::array({"main"})},
    };
    // These calls go without settled(), so each query has to be answered while the loop stands
    // still. With GDK_SCALE=2 the expected inner size is 800x600.
    for (const auto& [command, expected] : cases) {
        EXPECT_EQ(value_of(call(plugins_, "window", command, json::object(), page_)), expected) << command;
    }
    EXPECT_EQ(error_of(call(plugins_, "window", "title", json{{"label", "other"}}, page_)), "window not found");
    EXPECT_EQ(error_of(call(plugins_, "window", "activity_name", json::object(), page_)),
              "desktop windows have no activity name");
}

TEST_F(WindowOnScreen, MonitorsArePhysicalAreas) {
    const json monitor = value_of(call(plugins_, "window", "current_monitor", json::object(), page_));
    // The screen is 1280x1024 device pixels at every scale.
    EXPECT_EQ(monitor["size"], (json{{"width", 1280}, {"height", 1024}}));
    EXPECT_EQ(monitor["position"], (json{{"x", 0}, {"y", 0}}));
    EXPECT_EQ(monitor["scaleFactor"], static_cast<double>(expected_scale()));
    EXPECT_TRUE(monitor.contains("name"));
    EXPECT_TRUE(monitor["workArea"].contains("size"));
    // There is a single monitor, so the primary one, the list and the lookup by point must all
    // agree with the current one.
    EXPECT_EQ(value_of(call(plugins_, "window", "primary_monitor", json::object(), page_)), monitor);
    EXPECT_EQ(value_of(call(plugins_, "window", "available_monitors", json::object(), page_)), json::array({monitor}));
    // Whole and fractional coordinates are both accepted; a string is refused further down.
    EXPECT_EQ(value_of(call(plugins_, "window", "monitor_from_point", json{{"x", 10}, {"y", 10.5}}, page_)), monitor);
    // 5000 lies to the right of the 1280 pixels, and a point on no monitor gives null rather than
    // an error.
    EXPECT_EQ(value_of(call(plugins_, "window", "monitor_from_point", json{{"x", 5000}, {"y", 10}}, page_)), nullptr);
    EXPECT_EQ(error_of(call(plugins_, "window", "monitor_from_point", json{{"x", "1"}, {"y", 1}}, page_)),
              "invalid args `x` for command `monitor_from_point`: invalid type: string, expected f64");
    const json cursor = value_of(call(plugins_, "window", "cursor_position", json::object(), page_));
    // The test does not place the pointer, so only the presence of the coordinates is checked.
    EXPECT_TRUE(cursor.contains("x") && cursor.contains("y")) << cursor.dump();
}

TEST_F(WindowOnScreen, WebviewsAreMeasuredInsideTheirWindow) {
    EXPECT_EQ(value_of(call(plugins_, "webview", "get_all_webviews", json::object(), page_)),
              json::array({{{"label", "main"}, {"windowLabel", "main"}}}));
    // The label is the window's only child and there are no decorations, so it starts at the
    // window's corner and has the window's full size.
    EXPECT_EQ(value_of(call(plugins_, "webview", "webview_position", json::object(), page_)), (json{{"x", 0}, {"y", 0}}));
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    EXPECT_EQ(value_of(call(plugins_, "webview", "webview_size", json{{"label", "main"}}, page_)),
              (json{{"width", 400 * scale}, {"height", 300 * scale}}));
    EXPECT_EQ(error_of(call(plugins_, "webview", "webview_size", json{{"label", "x"}}, page_)), "webview not found");
    EXPECT_EQ(error_of(call(plugins_, "webview", "internal_toggle_devtools", json::object(), page_)),
              kDevtoolsUnavailable);
}

TEST_F(WindowOnScreen, MinimizeIconifiesTheCallersWindow) {
    // An empty label is not looked up as a name; the window of the calling page is meant.
    const auto made = settled(call(plugins_, "window", "minimize", json{{"label", ""}}, page_));
    EXPECT_EQ(value_of(made), nullptr);
    // The answer says only that the request was made. The window manager carries it out later, so
    // the state is waited for.
    ASSERT_TRUE(wait_until("the window to be minimised", [this] { return (state() & GDK_WINDOW_STATE_ICONIFIED) != 0; }))
        << "window state " << state();
    EXPECT_EQ(value_of(call(plugins_, "window", "is_minimized", json::object(), page_)), true);
}

TEST_F(WindowOnScreen, BothTogglesMaximizeAResizableWindowThenRestoreIt) {
    // The first call names the window and the second leaves the label out, so both ways of finding
    // it are used for each command.
    for (const std::string command : {"toggle_maximize", "internal_toggle_maximize"}) {
        EXPECT_EQ(value_of(settled(call(plugins_, "window", command, json{{"label", "main"}}, page_))), nullptr);
        // The next toggle goes by the state the window is in, so it must not be sent before the
        // window manager has finished this one.
        ASSERT_TRUE(wait_until("the window to be maximised", [this] { return is_maximized(window_); })) << command;
        EXPECT_EQ(value_of(settled(call(plugins_, "window", command, json::object(), page_))), nullptr);
        ASSERT_TRUE(wait_until("the window to be restored", [this] { return !is_maximized(window_); })) << command;
    }
}

TEST_F(WindowOnScreen, OnlyTheDragRegionsToggleLooksAtResizability) {
    // A window manager may refuse to maximise a window of fixed size, so what the window asked
    // for is checked here, not what became of it.
    WindowManagerRequests requests(window_);
    gtk_window_set_resizable(window_, FALSE);
    // "internal_toggle_maximize" leaves a window that is not resizable alone...
    EXPECT_EQ(value_of(settled(call(plugins_, "window", "internal_toggle_maximize", json::object(), page_))), nullptr);
    // Lets whatever the answered command left on the loop run first; otherwise an empty list might
    // only mean that the test looked too early.
    run_pending();
    EXPECT_EQ(requests.since_last(), std::vector<std::string>{});
    // ...while "toggle_maximize" asks for it whatever the window allows.
    EXPECT_EQ(value_of(settled(call(plugins_, "window", "toggle_maximize", json::object(), page_))), nullptr);
    run_pending();
    // The earlier look used up what came before it, so this list holds just the request of the
    // second command.
    EXPECT_EQ(requests.since_last(), std::vector<std::string>{"maximize"});
}

TEST_F(WindowOnScreen, CloseDestroysTheWindowAndTellsListeners) {
    // Without this call nothing would publish the destroyed event that the test waits for.
    watch_window_events(window_, "main", bus_);
    Heard close_requested;
    Heard destroyed;
    listen("bridge://close-requested", close_requested);
    listen("bridge://destroyed", destroyed);
    EXPECT_EQ(value_of(settled(call(plugins_, "window", "close", json::object(), page_))), nullptr);
    ASSERT_TRUE(wait_until("the destroyed event", [&] { return destroyed.any(); }));
    // Exactly one close request is heard, and its payload is null.
    EXPECT_EQ(close_requested.payloads, std::vector<json>{nullptr});
    EXPECT_FALSE(window_open());
    EXPECT_EQ(value_of(call(plugins_, "window", "get_all_windows", json::object(), page_)), json::array());
}

TEST_F(WindowOnScreen, PageListenersOnTheWindowVetoTheClose) {
    struct Case {
        events::ListenTarget target;
        bool vetoes;
    };
    // Only a listener aimed at this window, as a window or as a webview window, holds the close
    // back. Broad targets, the webview alone, a bare label and another window's name do not.
    const std::vector<Case> cases{
        {events::ListenTarget::any(), false},
        {events::ListenTarget::webview("main"), false},
        {events::ListenTarget::any_label("main"), false},
        {events::ListenTarget::window("other"), false},
        {events::ListenTarget::window("main"), true},
        {events::ListenTarget::webview_window("main"), true},
    };
    Heard close_requested;
    listen("bridge://close-requested", close_requested);
    for (const auto& [target, vetoes] : cases) {
        // Each case without a veto ends with the window closed, so the next one needs a new
        // window; after a veto the same window is used again.
        if (!window_open()) window_ = open_window();
        const auto id = bus_.listen_in_page(*page_, "bridge://close-requested", target, 9);
        ASSERT_TRUE(id.has_value());
        // Payloads of the previous case would end the wait below at once.
        close_requested.payloads.clear();
        EXPECT_EQ(value_of(settled(call(plugins_, "window", "close", json::object(), page_))), nullptr);
        ASSERT_TRUE(wait_until("the close-requested event", [&] { return close_requested.any(); }));
        EXPECT_EQ(window_open(), vetoes) << events::encode_listen_target(target).dump();
        // A listener left in place would veto the following case too: the one on window("main")
        // would hide whether webview_window("main") vetoes by itself.
        bus_.unlisten_in_page("bridge://close-requested", *id);
    }
    // The page finishes a close it vetoed by destroying the window.
    ASSERT_TRUE(window_open());
    EXPECT_EQ(value_of(settled(call(plugins_, "window", "destroy", json::object(), page_))), nullptr);
    ASSERT_TRUE(wait_until("the window to close", [this] { return !window_open(); }));
}

TEST_F(WindowOnScreen, ShellVetoesKeepTheWindowOpen) {
    std::vector<std::string> asked;
    // Returning true keeps the window open. The callback also notes the label, to show that it was
    // asked once and about the right window.
    close_requests_.add_veto([&asked](std::string_view label) {
        asked.emplace_back(label);
        return true;
    });
    Heard close_requested;
    listen("bridge://close-requested", close_requested);
    EXPECT_EQ(value_of(settled(call(plugins_, "window", "close", json::object(), page_))), nullptr);
    // Listeners hear of the request even though the shell has already decided against closing.
    ASSERT_TRUE(wait_until("the close-requested event", [&] { return close_requested.any(); }));
    EXPECT_EQ(asked, std::vector<std::string>{"main"});
    EXPECT_TRUE(window_open());
}

TEST_F(WindowOnScreen, TheCloseButtonTakesTheSamePath) {
    Heard close_requested;
    listen("bridge://close-requested", close_requested);
    const auto id = bus_.listen_in_page(*page_, "bridge://close-requested", events::ListenTarget::window("main"), 9);
    ASSERT_TRUE(id.has_value());
    // Acts like the button in a title bar: GTK sends the window a delete event from the loop, so
    // the outcome has to be waited for.
    gtk_window_close(window_);
    ASSERT_TRUE(wait_until("the close-requested event", [&] { return close_requested.any(); }));
    EXPECT_TRUE(window_open()) << "the page's listener vetoed it";

    // With the page's listener gone, the same action must now close the window.
    bus_.unlisten_in_page("bridge://close-requested", *id);
    gtk_window_close(window_);
    ASSERT_TRUE(wait_until("the window to close", [this] { return !window_open(); }));
    // One event for each attempt, whether or not it was vetoed.
    EXPECT_EQ(close_requested.payloads.size(), 2u);
}

TEST_F(WindowOnScreen, WindowChangesBecomeEvents) {
    Heard created;
    Heard resized;
    Heard moved;
    Heard theme;
    listen("bridge://webview-created", created);
    listen("bridge://resize", resized);
    listen("bridge://move", moved);
    listen("bridge://theme-changed", theme);
    // The listeners have to be in place first, because this call itself announces the webview; the
    // check that follows runs without any turn of the loop.
    watch_window_events(window_, "main", bus_);
    EXPECT_EQ(created.payloads, (std::vector<json>{json{{"label", "main"}}}));

    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
    gtk_window_resize(window_, 500, 350);
    const json size{{"width", 500 * scale}, {"height", 350 * scale}};
    // Sizes on the way to the final one may be reported as well, so only the latest payload is
    // compared: 500x350, or 1000x700 at scale 2.
    ASSERT_TRUE(wait_until("the resized event with the new size", [&] { return resized.any() && resized.payloads.back() == size; }));

    gtk_window_move(window_, 100, 120);
    const json place{{"x", 100 * scale}, {"y", 120 * scale}};
    ASSERT_TRUE(wait_until("the moved event with the new place", [&] { return moved.any() && moved.payloads.back() == place; }));

    GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window_));
    // GObject notifies during the call itself, so no wait is needed. The theme starts out light,
    // which makes these two changes give "dark" and then "light". The settings outlive this
    // window, and the second change puts them back for later tests.
    g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
    g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
    EXPECT_EQ(theme.payloads, (std::vector<json>{"dark", "light"}));
}

TEST_F(WindowOnScreen, FocusChangesBecomeEvents) {
    Heard focus;
    Heard blur;
    listen("bridge://focus", focus);
    listen("bridge://blur", blur);
    watch_window_events(window_, "main", bus_);

    // This window is in no directory and nobody watches it; it serves only to take the focus away
    // from the main one.
    GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_show_all(other);
    gtk_window_present(GTK_WINDOW(other));
    ASSERT_TRUE(wait_until("the blur event", [&] { return blur.any(); }));
    gtk_widget_destroy(other);
    gtk_window_present(window_);
    ASSERT_TRUE(wait_until("the focus event", [&] { return focus.any(); }));
    // The blur must come exactly once, whereas for the focus it is enough that it arrives.
    EXPECT_EQ(blur.payloads, std::vector<json>{nullptr});
}

TEST_F(WindowOnScreen, StartDraggingHandsTheMoveToTheWindowManager) {
    // The move itself belongs to the window manager and the user's button; the command asks
    // for it and answers.
    WindowManagerRequests requests(window_);
    EXPECT_EQ(value_of(settled(call(plugins_, "window", "start_dragging", json::object(), page_))), nullptr);
    run_pending();
    // A single request is expected, and the window's position is left unchecked.
    EXPECT_EQ(requests.since_last(), std::vector<std::string>{"move"});
}

}  // namespace
}  // namespace kestrona::commands

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Unlike gtk_init, this reports a missing display instead of ending the program, which leaves
    // room for the hint below.
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "the window tests need a display; run them through tests/support/sandbox-run.sh\n");
        return 1;
    }
    // Lives until main returns, so the window manager is there for the whole test run.
    const kestrona::commands::testing::WindowManager window_manager;
    // A failing exit code keeps a run without a window manager, in which no test was executed,
    // from passing as a success.
    if (!window_manager.running()) return 1;
    return RUN_ALL_TESTS();
}
