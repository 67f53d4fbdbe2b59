#include "bridge/events/event_name.h"

#include <glib.h>

namespace kestrona::events {
namespace {

// Letters are the L* categories; numeric covers decimal digits (Nd) and also letter-like and
// other numbers (Nl, No) such as Roman numerals and superscripts, which are numeric characters
// as Unicode defines them.
bool is_alphanumeric(gunichar c) {
    if (g_unichar_isalpha(c) || g_unichar_isdigit(c)) return true;
    const GUnicodeType type = g_unichar_type(c);
    return type == G_UNICODE_LETTER_NUMBER || type == G_UNICODE_OTHER_NUMBER;
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
    if (name.empty()) return true;
    // Names arrive as text from C++ callers too, so bytes that are not UTF-8 are refused here
    // rather than trusted; g_utf8_validate_len also refuses embedded NULs.
    if (!g_utf8_validate_len(name.data(), name.size(), nullptr)) return false;
    const char* p = name.data();
    const char* end = p + name.size();
    while (p < end) {
        const gunichar c = g_utf8_get_char(p);
        const bool allowed = c == '-' || c == '/' || c == ':' || c == '_' || is_alphanumeric(c);
        if (!allowed) return false;
        p = g_utf8_next_char(p);
    }
    return true;
}

std::string shell_event_name_error(std::string_view name) {
    return "only alphanumeric, '-', '/', ':', '_' permitted for event names: " + std::string(name);
}

std::string_view page_event_name_message() {
    return "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";
}

std::expected<void, std::string> check_event_name(std::string_view name) {
    if (is_valid_event_name(name)) return {};
    return std::unexpected(shell_event_name_error(name));
}

}  // namespace kestrona::events
