// The basic URL parser's state machine. Url grants it access to its members.
#pragma once

#include <expected>
#include <string_view>

#include "platform/url/url.h"

namespace kestrona::url {

class Parser {
public:
    // Runs the state machine over `input` into `url`. Without a state override `url` must be
    // fresh; with one, `url` is the URL being modified and keeps every change made before the
    // parser stops (the setters rely on that, as the URL Standard's setters do).
    static std::expected<void, UrlError> run(std::string_view input, const Url* base, Url& url,
                                             StateOverride state_override);

    // Helpers on the stored path, shared with the serialiser and the setters.
    static bool path_has_single_segment(const Url& url);
    static std::string_view first_path_segment(const Url& url);
};

}  // namespace kestrona::url
