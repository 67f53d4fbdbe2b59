#include "bridge/events/payload.h"

#include <vector>

#include <glib.h>

namespace kestrona::events {
namespace {

bool valid_utf8(const std::string& text) { return g_utf8_validate_len(text.data(), text.size(), nullptr); }

// Walks the value with an explicit stack, so a deeply nested payload cannot exhaust the
// emitting thread's stack.
bool all_text_valid(const nlohmann::json& root) {
    std::vector<const nlohmann::json*> pending{&root};
    while (!pending.empty()) {
        const nlohmann::json* value = pending.back();
        pending.pop_back();
        if (value->is_string()) {
            if (!valid_utf8(value->get_ref<const std::string&>())) return false;
        } else if (value->is_object()) {
            for (auto it = value->begin(); it != value->end(); ++it) {
                if (!valid_utf8(it.key())) return false;
                pending.push_back(&it.value());
            }
        } else if (value->is_array()) {
            for (const auto& element : *value) pending.push_back(&element);
        }
    }
    return true;
}

}  // namespace

std::expected<std::string, std::string> serialise_payload(const nlohmann::json& payload) {
    if (!all_text_valid(payload)) {
        return std::unexpected(std::string("the payload holds text that is not valid UTF-8"));
    }
    // Every text was checked above; the replacing handler only guarantees that writing the
    // text can never throw.
    return payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kestrona::events
