// Plug-ins that stand in for the shell's command groups in the end-to-end bridge tests: they
// record every call that reaches them instead of touching a window, and answer in the shapes
// the transport must carry (JSON, raw bytes of a chosen size, values streamed through a
// channel).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/transport/plugin_store.h"
#include "bridge/transport/transport.h"

namespace kestrona::bridgetest {

struct PluginCall {
    std::string plugin;
    std::string command;
    nlohmann::json args;
    std::string webview_label;
};

class CallLog {
public:
    void add(PluginCall call);
    [[nodiscard]] std::vector<PluginCall> calls() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<PluginCall> calls_;
};

// A plug-in named `name` that knows every command. It records the call and then, by its
// arguments (a JSON object):
//   {"replyBytes": n}               answers n raw bytes (byte i is i % 251);
//   {"replyJson": n, "shape": s}    answers JSON text of exactly n bytes: a string, or an array
//                                   holding one string when s is "array", or a number when s is
//                                   "number" (n ignored);
//   {"channel": C, "stream": [...]} sends each {"bytes": n} or {"json": n} (a JSON string of n
//                                   bytes) through channel C, then answers null;
//   anything else                   answers {"plugin", "command", "args"}.
[[nodiscard]] transport::CommandHandler stand_in_plugin(std::string name, CallLog& log,
                                                        transport::Transport& transport);

// The payloads the stand-in sends, so that tests can compare what the page received.
[[nodiscard]] transport::Bytes pattern_bytes(std::size_t size);
[[nodiscard]] std::string json_string_of_size(std::size_t size);

}  // namespace kestrona::bridgetest
