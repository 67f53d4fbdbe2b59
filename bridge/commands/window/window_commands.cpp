/*
 * Registers the "window" plug-in and routes its commands. The list of labels and the queries are
 * answered inside the dispatch call. The title-bar commands become pool tasks: the worker picks
 * the target with select_window, then runs the function that pool_command built, which posts the
 * native work to the UI thread by label. Only the toggles wait for the UI thread before they post.
 * Native window pointers are looked up on the UI thread, where they are used, and are not handed
 * between threads.
 */
#include "bridge/commands/window/window_commands.h"

#include <functional>
#include <utility>

#include "bridge/commands/support/pool_task.h"
#include "bridge/commands/window/native_window.h"
#include "bridge/commands/window/window_queries.h"
#include "bridge/commands/window/window_selection.h"

namespace kestrona::commands {
namespace {

using json = nlohmann::json;
using transport::RequestBody;

// Holds references only, so each closure can take its own copy cheaply, but those closures are
// valid just as long as the objects behind it.
struct Context {
    transport::WorkerPool& pool;
    MainThread& main_thread;
    const WindowLookup& windows;
    CloseRequests& close_requests;
};

using WindowChange = std::function<void(GtkWindow*)>;

// Hands `change` to the UI thread for the labelled window and answers null at once. A window
// that is gone by the time the change runs is left alone.
CommandResult post_change(const Context& context, std::string label, WindowChange change) {
    const WindowLookup& windows = context.windows;
    // The closure carries the label, not a GtkWindow pointer, because the window may be destroyed
    // before the UI thread gets to it. The lookup then gives null and the change is dropped,
    // though the page has been answered as if it ran.
    const bool posted = context.main_thread.post([&windows, label = std::move(label), change = std::move(change)] {
        if (GtkWindow* window = windows.native_window(label)) change(window);
    });
    if (!posted) return std::unexpected(runtime_error(kEventLoopEnded));
    return json(nullptr);
}

struct MaximizeState {
    bool resizable = false;
    bool maximized = false;
};

// The maximized state of the window, asked on the UI thread; the worker waits for the answer.
std::expected<MaximizeState, std::string> maximize_state(const Context& context, const std::string& label) {
    const WindowLookup& windows = context.windows;
    // Two layers of failure come back: the outer one says that the UI thread gave no answer, the
    // empty optional inside that no window has this label any more. They become different error
    // texts below.
    auto state = ask_main_thread<std::optional<MaximizeState>>(
        context.main_thread, [&windows, label]() -> std::optional<MaximizeState> {
            GtkWindow* window = windows.native_window(label);
            if (window == nullptr) return std::nullopt;
            return MaximizeState{gtk_window_get_resizable(window) != FALSE, is_maximized(window)};
        });
    if (!state) return std::unexpected(runtime_error(state.error()));
    if (!*state) return std::unexpected(std::string(kWindowNotFound));
    return **state;
}

CommandResult toggle_maximize(const Context& context, std::string label, bool only_resizable) {
    auto state = maximize_state(context, label);
    if (!state) return std::unexpected(std::move(state.error()));
    // A window that cannot be resized is left as it is, and the page still gets null, not an
    // error.
    if (only_resizable && !state->resizable) return json(nullptr);
    // The target is fixed from the state just read and is not worked out again when the change
    // runs, so the posted closure sets a definite state instead of flipping whatever it finds.
    const bool maximize = !state->maximized;
    return post_change(context, std::move(label), [maximize](GtkWindow* window) { set_maximized(window, maximize); });
}

// The commands that run on the worker pool; nothing when `command` is none of them.
std::optional<std::function<CommandResult(std::string)>> pool_command(Context context,
                                                                      std::string_view command) {
    using Run = std::function<CommandResult(std::string)>;
    if (command == "start_dragging") {
        return Run([context](std::string label) { return post_change(context, std::move(label), begin_move); });
    }
    if (command == "minimize") {
        return Run([context](std::string label) { return post_change(context, std::move(label), iconify); });
    }
    if (command == "toggle_maximize") {
        return Run([context](std::string label) { return toggle_maximize(context, std::move(label), false); });
    }
    if (command == "internal_toggle_maximize") {
        return Run([context](std::string label) { return toggle_maximize(context, std::move(label), true); });
    }
    if (command == "close") {
        return Run([context](std::string label) {
            CloseRequests& close_requests = context.close_requests;
            // The label is copied for both uses: post_change needs it to find the window, and the
            // closure keeps its own for request_close. The result of request_close is dropped, so
            // the page gets null whether or not the close is vetoed.
            return post_change(context, label, [&close_requests, label](GtkWindow* window) {
                close_requests.request_close(window, label);
            });
        });
    }
    if (command == "destroy") {
        return Run([context](std::string label) {
            return post_change(context, std::move(label), [](GtkWindow* window) { gtk_widget_destroy(GTK_WIDGET(window)); });
        });
    }
    return std::nullopt;
}

CommandResult all_windows(const WindowLookup& windows) {
    json labels = json::array();
    for (const WindowEntry& entry : windows.windows()) labels.push_back(entry.label);
    return labels;
}

// UI thread: the queries, answered at once.
CommandResult query(const Context& context, std::string_view command, const RequestBody& body,
                    const events::PageHost& caller) {
    auto entry = select_window(context.windows, body, command, caller);
    if (!entry) return std::unexpected(std::move(entry.error()));
    GtkWindow* window = context.windows.native_window(entry->label);
    if (window == nullptr) return std::unexpected(std::string(kWindowNotFound));
    return answer_window_query(command, window, body).value_or(std::unexpected(std::string("unknown window query")));
}

}  // namespace

void install_window_commands(transport::PluginStore& plugins, transport::WorkerPool& pool, MainThread& main_thread,
                             const WindowLookup& windows, CloseRequests& close_requests) {
    plugins.add("window", [context = Context{pool, main_thread, windows, close_requests}](
                              const std::shared_ptr<events::PageHost>& webview, std::string_view command,
                              const RequestBody& body, const transport::HeaderMap&, transport::ReplyHandle reply,
                              std::span<const access::CommandRule>) {
        if (command == "get_all_windows") {
            answer(reply, all_windows(context.windows));
            return true;
        }
        if (is_window_query(command)) {
            answer(reply, query(context, command, body, *webview));
            return true;
        }
        auto run = pool_command(context, command);
        if (!run) return false;
        // The task may run after this call has returned, so it owns copies of the body and the
        // command, whose string_view would not keep its characters alive, and shares ownership of
        // the caller's web view, which select_window takes as the caller.
        answer_on_pool(context.pool, std::move(reply),
                       [context, run = std::move(*run), command = std::string(command), body, webview] {
                           auto entry = select_window(context.windows, body, command, *webview);
                           if (!entry) return CommandResult(std::unexpected(std::move(entry.error())));
                           return run(entry->label);
                       });
        return true;
    });
}

}  // namespace kestrona::commands
