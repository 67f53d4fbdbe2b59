// Turns a deep-link event into the remote application's sign-in callback address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrona::shell {

// The payload is the event's JSON text: an array of URL strings. Only the first link's query is
// used; its scheme, host, path and fragment never reach the application. Nothing when the payload
// is not such an array, is empty, or the callback address does not parse.
[[nodiscard]] std::optional<std::string> sign_in_callback_for(std::string_view payload, std::string_view app_host);

}  // namespace kestrona::shell
