/*
 * Checks without a display which window or web view a command acts on, and how commands hand their
 * work to the UI thread. The selection functions are called directly, while the fixture's tests go
 * through the plug-in store, with a directory of one fake window and a main thread that counts
 * what is posted and can be told that its loop has ended.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/commands/window/close_requests.h"
#include "bridge/commands/window/window_commands.h"
#include "bridge/commands/window/window_selection.h"
#include "tests/commands/command_test_support.h"
#include "tests/commands/fake_windows.h"

namespace kestrona::commands {
namespace {

using testing::call;
using testing::error_of;
using testing::FakePage;
using testing::json;
using testing::value_of;

TEST(WindowSelection, NoLabelMeansTheCallersWindow) {
    const testing::FakeWindows windows({{"main", "main"}, {"other", "other-view"}});
    const FakePage caller("other", "other-view");
    // A missing, a null and an empty label all mean the caller's own window.
    for (const json& args : {json::object(), json{{"label", nullptr}}, json{{"label", ""}}}) {
        EXPECT_EQ(select_window(windows, args, "minimize", caller).value().label, "other") << args.dump();
    }
    EXPECT_EQ(select_window(windows, json{{"label", "main"}}, "minimize", caller).value().label, "main");
    EXPECT_EQ(select_window(windows, json{{"label", "nope"}}, "minimize", caller).error(), kWindowNotFound);
    // A label of the wrong type is an error and does not fall back to the caller's window.
    EXPECT_EQ(select_window(windows, json{{"label", 1}}, "minimize", caller).error(),
              "invalid args `label` for command `minimize`: invalid type: number, expected a string");
    // The web view is found through the caller, but the label in the result is its window's,
    // "other", not "other-view".
    EXPECT_EQ(select_webview(windows, json::object(), "webview_size", caller).value().label, "other");
    EXPECT_EQ(select_webview(windows, json{{"label", "other"}}, "webview_size", caller).error(), kWebviewNotFound)
        << "web-view commands name web views, not windows";
}

class WindowCommandsWithoutDisplay : public ::testing::Test {
protected:
    WindowCommandsWithoutDisplay() {
        install_window_commands(plugins_, pool_, main_thread_, windows_, close_requests_);
    }

    testing::FakeWindows windows_{{{"main", "main"}}};
    testing::RecordingMainThread main_thread_;
    events::ListenerRegistry bus_;
    // Takes bus_, which therefore has to be declared first.
    CloseRequests close_requests_{bus_};
    transport::WorkerPool pool_;
    transport::PluginStore plugins_;
};

TEST_F(WindowCommandsWithoutDisplay, ChangesAreHandedToTheUiThreadAndAnsweredAtOnce) {
    std::size_t expected_posts = 0;
    for (const std::string command : {"start_dragging", "minimize", "close", "destroy"}) {
        for (const json& args : {json::object(), json{{"label", "main"}}, json{{"label", ""}}}) {
            EXPECT_EQ(value_of(call(plugins_, "window", command, args)), nullptr) << command << " " << args.dump();
            // Four commands with three ways to name the window make 12 posts. Comparing after each
            // call shows which one posted too little or too much.
            EXPECT_EQ(main_thread_.posted(), ++expected_posts) << command;
        }
    }
}

TEST_F(WindowCommandsWithoutDisplay, AnUnknownLabelIsNotFound) {
    for (const std::string command :
         {"start_dragging", "minimize", "toggle_maximize", "internal_toggle_maximize", "close", "destroy"}) {
        EXPECT_EQ(error_of(call(plugins_, "window", command, json{{"label", "settings"}})), "window not found")
            << command;
    }
    // The label is looked up before anything is posted, so a failed lookup leaves the UI thread
    // alone.
    EXPECT_EQ(main_thread_.posted(), 0u);
}

TEST_F(WindowCommandsWithoutDisplay, AnEndedEventLoopIsARuntimeError) {
    // The window can be found here, so the error has to come from handing over the work.
    main_thread_.ended = true;
    for (const std::string command : {"minimize", "toggle_maximize", "close"}) {
        EXPECT_EQ(error_of(call(plugins_, "window", command)), "runtime error: the event loop has ended") << command;
    }
}

TEST_F(WindowCommandsWithoutDisplay, AllWindowsAreListedByLabel) {
    EXPECT_EQ(value_of(call(plugins_, "window", "get_all_windows")), json::array({"main"}));
}

TEST_F(WindowCommandsWithoutDisplay, UngrantedCommandsAreUnknown) {
    for (const char* command : {"maximize", "unmaximize", "set_title", "set_size", "center", "show", "hide", "create"}) {
        // The plug-in is installed but does not know these names, so the call is turned down
        // before any window is looked up.
        EXPECT_EQ(call(plugins_, "window", command).result, transport::PluginCall::unknown_command) << command;
    }
}

}  // namespace
}  // namespace kestrona::commands
