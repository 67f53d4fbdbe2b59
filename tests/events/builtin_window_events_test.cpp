// Window events: payloads, addressing, and which listeners cancel a close.
#include "bridge/events/builtin_window_events.h"

#include <glib.h>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "bridge/events/event_trace.h"
#include "tests/support/fake_page_host.h"
#include "tests/support/scoped_environment.h"

namespace kestrona::events {
namespace {

using nlohmann::json;
using testsupport::attach_page;

// Runs the window event functions against a ListenerRegistry and compares who heard them, and with
// what payload, to fixed tables. Shell listeners record what they hear directly, while the close
// tests attach page listeners through a PageHostList and ask page_handles_close about them. The
// trace test reads its result back through a GLib log handler. Table cases and trace settings each
// get a registry of their own, so no listener carries over from one to the next.
struct Heard {
    std::string target;
    json payload;
    // Equality covers both fields. The payload is compared as parsed JSON, so the order of keys in
    // the delivered text does not matter.
    friend bool operator==(const Heard&, const Heard&) = default;
};

TEST(WindowEvents, PayloadsAndAddressing) {
    const struct {
        std::string_view event;
        std::function<void(ListenerRegistry&)> emit;
        // A case that gives nullptr holds JSON null here, which equals the parsed text "null".
        // Nested braces become an object, so {{"x", -8}, {"y", 40}} is {"x":-8,"y":40}.
        json payload;
        // The names must be spelled as in the listeners table below. A name left out is a claim
        // too: that listener must stay silent, or the vectors differ in length.
        std::vector<std::string> reached;
    } cases[] = {
        {kResizedEvent,
         [](ListenerRegistry& b) { emit_resized(b, "main", 1280, 832); },
         {{"width", 1280}, {"height", 832}},
         {"any", "window main", "webviewwindow main"}},
        {kMovedEvent,
         [](ListenerRegistry& b) { emit_moved(b, "main", -8, 40); },
         {{"x", -8}, {"y", 40}},
         {"any", "window main", "webviewwindow main"}},
        {kCloseRequestedEvent,
         [](ListenerRegistry& b) { emit_close_requested(b, "main"); },
         nullptr,
         {"any", "window main", "webviewwindow main"}},
        {kDestroyedEvent,
         [](ListenerRegistry& b) { emit_destroyed(b, "main"); },
         nullptr,
         {"any", "window main", "webviewwindow main"}},
        {kFocusEvent,
         [](ListenerRegistry& b) { emit_focus(b, "main"); },
         nullptr,
         {"any", "window main", "webviewwindow main"}},
        {kBlurEvent,
         [](ListenerRegistry& b) { emit_blur(b, "main"); },
         nullptr,
         {"any", "window main", "webviewwindow main"}},
        {kScaleChangedEvent,
         [](ListenerRegistry& b) { emit_scale_changed(b, "main", 1.5, 1920, 1248); },
         {{"scaleFactor", 1.5}, {"size", {{"width", 1920}, {"height", 1248}}}},
         {"any", "window main", "webviewwindow main"}},
        {kThemeChangedEvent,
         [](ListenerRegistry& b) { emit_theme_changed(b, "main", Theme::Dark); },
         "dark",
         {"any", "window main", "webviewwindow main"}},
        {kThemeChangedEvent,
         [](ListenerRegistry& b) { emit_theme_changed(b, "main", Theme::Light); },
         "light",
         {"any", "window main", "webviewwindow main"}},
        {kWebviewCreatedEvent,
         [](ListenerRegistry& b) { emit_webview_created(b, "main"); },
         {{"label", "main"}},
         {"any", "app", "anylabel main", "window main", "webview main", "webviewwindow main", "window other"}},
    };
    // One listener for each kind of target, plus a window with another label. A resize of "main"
    // reaches three of the seven, while the webview-created event reaches them all, even "window
    // other".
    const std::vector<std::pair<std::string, ListenTarget>> listeners{
        {"any", ListenTarget::any()},
        {"app", ListenTarget::app()},
        {"anylabel main", ListenTarget::any_label("main")},
        {"window main", ListenTarget::window("main")},
        {"webview main", ListenTarget::webview("main")},
        {"webviewwindow main", ListenTarget::webview_window("main")},
        {"window other", ListenTarget::window("other")},
    };
    for (const auto& c : cases) {
        ListenerRegistry bus;
        std::vector<Heard> heard;
        for (const auto& [name, target] : listeners) {
            // The name is copied into the callback and the result list is captured by reference.
            // The list is read right after the emission, so the test relies on delivery being
            // finished when the emit function returns.
            ASSERT_TRUE(bus.add_listener(c.event, target, [&heard, name](ListenerId, std::string payload) {
                heard.push_back({name, json::parse(payload)});
            }));
        }
        c.emit(bus);
        std::vector<Heard> expected;
        for (const auto& name : c.reached) expected.push_back({name, c.payload});
        // The order among listeners of one name is not defined.
        const auto by_target = [](const Heard& a, const Heard& b) { return a.target < b.target; };
        // Sorting by name is enough because the listener names are unique. A listener called twice
        // would still show up as an extra element.
        std::ranges::sort(heard, by_target);
        std::ranges::sort(expected, by_target);
        EXPECT_EQ(heard, expected) << c.event;
    }
}

// Hearing the event is not enough to hold the close back: the Any target is reached by a close
// request in the table above, yet it is expected to answer false here. Only a window or
// webview-window target with the label "main" answers true.
TEST(CloseRequest, OnlyPageListenersOnTheWindowItselfCancelTheClose) {
    const struct {
        ListenTarget target;
        bool cancels;
    } cases[] = {
        {ListenTarget::any(), false},           {ListenTarget::any_label("main"), false},
        {ListenTarget::webview("main"), false}, {ListenTarget::app(), false},
        {ListenTarget::window("other"), false}, {ListenTarget::webview_window("other"), false},
        {ListenTarget::window("main"), true},   {ListenTarget::webview_window("main"), true},
    };
    for (const auto& c : cases) {
        auto pages = std::make_shared<PageHostList>();
        // The listening page need not be the window's own web view.
        auto page = attach_page(*pages, "other", "other");
        ListenerRegistry bus{pages};
        // The result is tested for holding an id, not for the id's value, since 0 is a valid id.
        // The registry must share the list the page was attached to.
        ASSERT_TRUE(bus.listen_in_page(*page, kCloseRequestedEvent, c.target, 1));
        EXPECT_EQ(page_handles_close(bus, "main"), c.cancels) << encode_listen_target(c.target).dump();
    }
}

// Starts with two near misses: a shell listener with the right event and target, and a page
// listener with the right target but another event. Neither may count, alone or together.
TEST(CloseRequest, ShellListenersAndOtherNamesNeverCancel) {
    auto pages = std::make_shared<PageHostList>();
    auto page = attach_page(*pages, "main", "main");
    ListenerRegistry bus{pages};
    ASSERT_TRUE(bus.add_listener(kCloseRequestedEvent, ListenTarget::window("main"), [](ListenerId, std::string) {}));
    ASSERT_TRUE(bus.listen_in_page(*page, kDestroyedEvent, ListenTarget::window("main"), 1));
    EXPECT_FALSE(page_handles_close(bus, "main"));

    // The same page and target with the right event turns the answer to true. Removing that id
    // turns it back, so the answer has to follow the current listeners and not an earlier result.
    const auto id = bus.listen_in_page(*page, kCloseRequestedEvent, ListenTarget::window("main"), 2);
    ASSERT_TRUE(id);
    EXPECT_TRUE(page_handles_close(bus, "main"));
    bus.unlisten_in_page(kCloseRequestedEvent, *id);
    EXPECT_FALSE(page_handles_close(bus, "main"));
}

// The trace follows GLib's debug switch: off by default, one line per window event when the
// trace's domain (or "all") is named, and nothing for the events it does not trace.
TEST(EventTrace, FollowsTheDebugSwitchAndWritesOneLinePerWindowEvent) {
    std::vector<std::string> lines;
    // The callback has no captures, because GLib takes a plain function pointer. It reaches the
    // vector through the user data pointer instead, so the vector must outlive the handler.
    const guint handler = g_log_set_handler(
        kEventTraceDomain, G_LOG_LEVEL_DEBUG,
        [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
            static_cast<std::vector<std::string>*>(data)->emplace_back(message);
        },
        &lines);
    testsupport::ScopedEnvironment environment;
    for (const char* setting : {"", "other-domain", "kestrona-events", "other-domain kestrona-events", "all"}) {
        environment.set("G_MESSAGES_DEBUG", setting);
        lines.clear();
        ListenerRegistry bus;
        // Comes after the variable is set and before the first emission, so that this round's
        // setting decides and no event is missed.
        const bool on = trace_window_events_when_asked(bus);
        emit_resized(bus, "main", 2560, 1664);
        emit_moved(bus, "main", -8, 40);
        emit_focus(bus, "main");
        emit_blur(bus, "main");
        emit_webview_created(bus, "main");
        // A substring search is enough for these five settings, as none has the domain inside a
        // longer word. "all" does not contain the domain, so it needs its own comparison.
        const bool named = std::string_view(setting).find("kestrona-events") != std::string_view::npos ||
                           std::string_view(setting) == "all";
        EXPECT_EQ(on, named) << setting;
        // Four lines for five emissions: the webview-created event leaves none. Height stands
        // before width because nlohmann::json keeps object keys sorted.
        const std::vector<std::string> expected =
            named ? std::vector<std::string>{"bridge://resize {\"height\":1664,\"width\":2560}",
                                             "bridge://move {\"x\":-8,\"y\":40}", "bridge://focus null",
                                             "bridge://blur null"}
                  : std::vector<std::string>{};
        EXPECT_EQ(lines, expected) << setting;
    }
    // The handler points at a local vector, so it has to go before the test returns. Only EXPECT
    // checks are used above, so a failed one does not skip this line.
    g_log_remove_handler(kEventTraceDomain, handler);
}

}  // namespace
}  // namespace kestrona::events
