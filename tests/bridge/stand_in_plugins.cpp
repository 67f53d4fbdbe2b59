/*
 * Builds a command handler that logs each call it gets and then picks its answer from the keys in
 * the arguments, together with the mutex-guarded log and the payload generators. Logging comes
 * before any reply, so a test that holds an answer also finds the call in the log. Tests can
 * rebuild an expected payload by passing the same size to the same generators.
 */
#include "tests/bridge/stand_in_plugins.h"

#include "bridge/transport/page_channel.h"
#include "bridge/transport/request_body_args.h"

namespace kestrona::bridgetest {

void CallLog::add(PluginCall call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<PluginCall> CallLog::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void CallLog::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

transport::Bytes pattern_bytes(std::size_t size) {
    transport::Bytes bytes(size);
    // Since 251 does not divide 256, neighbouring blocks of 256 bytes differ: byte 0 is 0 but byte
    // 256 is 5, so swapped blocks show.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
    return bytes;
}

std::string json_string_of_size(std::size_t size) {
    // The quotes count: 5 gives three letters between them, and 0 or 1 still gives two bytes.
    if (size < 2) return "\"\"";
    return "\"" + std::string(size - 2, 'j') + "\"";
}

namespace {

std::size_t size_of(const nlohmann::json& value) {
    // A C++ int is stored as signed, so it counts as 0 here, as do strings and fractions; sizes
    // parsed from JSON text are unsigned.
    return value.is_number_unsigned() ? value.get<std::size_t>() : 0;
}

transport::BridgeReply json_of_size(std::size_t size, const std::string& shape) {
    if (shape == "number") return transport::JsonReply{"12345"};
    // The brackets take two bytes, so 10 leaves a string of 8; the guard keeps 0 and 1 from
    // wrapping round.
    if (shape == "array") return transport::JsonReply{"[" + json_string_of_size(size < 2 ? 2 : size - 2) + "]"};
    return transport::JsonReply{json_string_of_size(size)};
}

}  // namespace

transport::CommandHandler stand_in_plugin(std::string name, CallLog& log, transport::Transport& transport) {
    // The log and the transport are held by reference and must outlive the handler.
    return [name, &log, &transport](const std::shared_ptr<events::PageHost>& webview, std::string_view command,
                                    const transport::RequestBody& body, const transport::HeaderMap&,
                                    transport::ReplyHandle reply, std::span<const access::CommandRule>) {
        const auto* json_body = std::get_if<nlohmann::json>(&body);
        nlohmann::json args = json_body ? *json_body : nlohmann::json(std::get<transport::Bytes>(body));
        log.add({name, std::string(command), args, webview->webview_label()});

        if (!args.is_object()) {
            reply.respond_json({{"plugin", name}, {"command", command}, {"args", args}});
            return true;
        }
        if (args.contains("replyBytes")) {
            reply.respond(transport::BytesReply{pattern_bytes(size_of(args["replyBytes"]))});
        } else if (args.contains("replyJson")) {
            reply.respond(json_of_size(size_of(args["replyJson"]), args.value("shape", std::string("string"))));
        } else if (args.contains("channel")) {
            auto channel = transport::channel_arg(body, command, "channel", webview, transport.channel_data());
            if (!channel) {
                reply.reject(channel.error());
                return true;
            }
            for (const auto& value : args.value("stream", nlohmann::json::array())) {
                if (value.contains("bytes")) {
                    (void)channel->send(transport::BytesReply{pattern_bytes(size_of(value["bytes"]))});
                } else {
                    (void)channel->send(transport::JsonReply{json_string_of_size(size_of(value["json"]))});
                }
            }
            reply.respond_json(nullptr);
        } else {
            reply.respond_json({{"plugin", name}, {"command", command}, {"args", args}});
        }
        return true;
    };
}

}  // namespace kestrona::bridgetest
