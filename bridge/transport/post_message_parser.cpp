#include "bridge/transport/post_message_parser.h"

#include <map>
#include <utility>

#include "bridge/transport/header_validity.h"
#include "bridge/transport/json_parse.h"
#include "bridge/transport/request_body_args.h"

namespace kestrona::transport {
namespace {

using json = nlohmann::json;
using Failure = std::unexpected<std::string>;

std::string missing_field(std::string_view name) { return "missing field `" + std::string(name) + "`"; }

// The pointer refers into `object`, so it holds only while that value lives unchanged. A member
// whose value is null counts as found; only an absent one is missing.
std::expected<const json*, std::string> member(const json& object, std::string_view name) {
    const auto found = object.find(name);
    if (found == object.end()) return Failure(missing_field(name));
    return &*found;
}

std::expected<std::string, std::string> string_member(const json& object, std::string_view name) {
    auto value = member(object, name);
    if (!value) return Failure(std::move(value.error()));
    if (!(*value)->is_string()) return Failure(invalid_type_message(**value, "a string"));
    return (*value)->get<std::string>();
}

// An absent member is reported by name, whereas a value that is not a usable id is reported with
// the text of decode_u32 as it stands.
std::expected<CallbackId, std::string> callback_member(const json& object, std::string_view name) {
    auto value = member(object, name);
    if (!value) return Failure(std::move(value.error()));
    auto id = decode_u32(**value);
    if (!id) return Failure(std::move(id.error()));
    return *id;
}

// A default-constructed value stands for a message without options: no headers, and the scheme
// route not reported as blocked.
struct Options {
    HeaderMap headers;
    bool custom_protocol_blocked = false;
};

// Where each header name of "options"."headers" ended in the text, for the error position.
using HeaderPositions = std::map<std::string, std::size_t, std::less<>>;

// Unlike the required members, "options" and the two members read from it may be absent or null,
// and each then keeps its default. Any other value of the wrong type fails the whole message.
std::expected<Options, std::string> options_of(const json& message, std::string_view text,
                                               const HeaderPositions& positions) {
    Options options;
    const auto found = message.find("options");
    if (found == message.end() || found->is_null()) return options;
    if (!found->is_object()) return Failure(invalid_type_message(*found, "a map of call options"));

    if (const auto blocked = found->find("customProtocolIpcBlocked"); blocked != found->end() && !blocked->is_null()) {
        if (!blocked->is_boolean()) return Failure(invalid_type_message(*blocked, "a boolean"));
        options.custom_protocol_blocked = blocked->get<bool>();
    }

    const auto headers = found->find("headers");
    if (headers == found->end() || headers->is_null()) return options;
    if (!headers->is_object()) return Failure(invalid_type_message(*headers, "a map of header names to values"));
    // The items come in name order, not in text order, because nlohmann::json sorts its keys. With
    // two bad headers "b" and "a" written in that order, the error is about "a".
    for (const auto& [name, value] : headers->items()) {
        const auto at = positions.find(name);
        // The position is only a suffix to the error text, so a name that the observer did not
        // record still gives a complete message.
        const std::string position = at == positions.end() ? std::string() : describe_position(text, at->second);
        if (!value.is_string()) return Failure(invalid_type_message(value, "a string") + position);
        const auto& header_value = value.get_ref<const std::string&>();
        if (!is_valid_header_name(name) || !is_valid_header_value(header_value)) {
            return Failure("invalid header `" + name + "` `" + header_value + "`" + position);
        }
        options.headers.insert(name, header_value);
    }
    return options;
}

}  // namespace

std::expected<PostedRequest, std::string> parse_post_message(std::string_view page_url, std::string_view message) {
    HeaderPositions positions;
    const MemberObserver observe_headers = [&positions](std::span<const std::string> path, std::string_view name,
                                                        std::size_t offset) {
        // `path` names the enclosing objects: for {"options":{"headers":{"X-A":"1"}}} it is
        // "options", "headers" when the name is "X-A". The size test keeps out names nested
        // deeper, and a name reported twice keeps its last offset.
        if (path.size() == 2 && path[0] == "options" && path[1] == "headers") {
            positions.insert_or_assign(std::string(name), offset);
        }
    };
    auto parsed = parse_json(message, observe_headers);
    if (!parsed) return Failure(std::move(parsed.error()));
    // Not const, because the payload is moved out of it at the end.
    json& object = *parsed;
    if (!object.is_object()) return Failure(invalid_type_message(object, "a bridge message object"));

    PostedRequest posted;
    BridgeRequest& request = posted.request;

    auto command = string_member(object, "cmd");
    if (!command) return Failure(std::move(command.error()));
    request.command = std::move(*command);

    auto callback = callback_member(object, "callback");
    if (!callback) return Failure(std::move(callback.error()));
    request.callback = *callback;

    auto error = callback_member(object, "error");
    if (!error) return Failure(std::move(error.error()));
    request.error = *error;

    // Only presence is checked, so a null payload is accepted as the body. The iterator is used
    // again after the remaining checks, hence `object` must not gain or lose members in between.
    const auto payload = object.find("payload");
    if (payload == object.end()) return Failure(missing_field("payload"));

    auto options = options_of(object, message, positions);
    if (!options) return Failure(std::move(options.error()));

    // The key only has to be a string here; it is handed on in the request without being compared
    // with anything.
    auto key = string_member(object, kInvokeKeyMember);
    if (!key) return Failure(std::move(key.error()));
    request.invoke_key = std::move(*key);

    // The request's address comes from the caller's `page_url`, not from a member of the message,
    // so what the page writes in its JSON has no influence on it.
    auto url = url::parse(page_url);
    if (!url) return Failure("the address of the posting page is not a valid URL");
    request.url = std::move(*url);

    // Moved, not copied: a payload may be large and deeply nested.
    request.body = std::move(*payload);
    request.headers = std::move(options->headers);
    posted.custom_protocol_blocked = options->custom_protocol_blocked;
    return posted;
}

}  // namespace kestrona::transport
