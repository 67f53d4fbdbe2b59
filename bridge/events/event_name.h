// Event names: Unicode letters and digits plus "-", "/", ":" and "_"; the empty name is valid.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace kestrona::events {

bool is_valid_event_name(std::string_view name);

// What shell-side operations answer for an invalid name (the name follows the message).
std::string shell_event_name_error(std::string_view name);

// The decoder message a page command reports for an invalid "event" argument.
std::string_view page_event_name_message();

// Success, or the shell-side error text.
std::expected<void, std::string> check_event_name(std::string_view name);

}  // namespace kestrona::events
