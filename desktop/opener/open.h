// The open operation: hands an address or a path to a program outside the shell.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace kestrona::opener {

// Opens the target with the named program, or with the desktop's default handler when none is
// named. Never waits for the program; the error carries the operating system's text for the last
// attempt.
[[nodiscard]] std::expected<void, std::string> open(const std::string& target,
                                                    const std::optional<std::string>& program = std::nullopt);

using OpenDone = std::function<void(std::expected<void, std::string>)>;

// The same operation on a worker thread, for callers on the UI thread: each launcher tried means
// a search-path lookup and a wait for its intermediate process (or, without the system's setsid,
// a fork of the whole shell), which a page sending a burst of addresses would turn into a frozen
// window. Returns at once; `done`, when given, runs with the outcome on the caller's main context.
void open_in_background(std::string target, OpenDone done = {});

// The schemes the shell itself ever hands to the desktop: web and mail addresses and phone
// numbers. A page must not be able to start any other URI handler on the user's desktop.
[[nodiscard]] bool is_openable_scheme(std::string_view scheme);

}  // namespace kestrona::opener
