/*
 * Builds the scripts that bring channel values to a page callback. Both the fetch script and the
 * end marker finish in run_callback_script, so the callback is reached the same way each time.
 */
#include "bridge/transport/channel_script.h"

#include "bridge/transport/callback_script.h"

namespace kestrona::transport {

std::string indexed_message_expression(std::string_view message, std::uint64_t index) {
    std::string expression = "{\"message\":";
    expression += message;
    expression += ",\"index\":";
    expression += std::to_string(index);
    expression += "}";
    return expression;
}

std::string fetch_and_call_script(DataId data, CallbackId callback, std::optional<std::uint64_t> index) {
    // Here "value" is the parameter of the function given to then, not a string; with index 3 the
    // expression is {"message":value,"index":3}.
    const std::string delivered = index ? indexed_message_expression("value", *index) : std::string("value");
    std::string script = "window.__BRIDGE_INTERNALS__.invoke(\"";
    script += kChannelFetchCommand;
    script += "\", null, {headers: {\"";
    script += kChannelIdHeader;
    script += "\": \"";
    script += std::to_string(data);
    script += "\"}}).then(function (value) { ";
    script += run_callback_script(callback, delivered);
    // As the second argument of then, this handler sees a failed invoke but not an exception
    // thrown by the callback.
    script += "; }, function (error) { console.error(\"failed to fetch a channel value\", error); })";
    return script;
}

std::string channel_end_script(CallbackId callback, std::uint64_t index) {
    return run_callback_script(callback, "{\"end\":true,\"index\":" + std::to_string(index) + "}");
}

}  // namespace kestrona::transport
