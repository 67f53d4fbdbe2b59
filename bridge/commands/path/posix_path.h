// Lexical computations on POSIX paths: no file system access, no symbolic links followed.
// "/" separates components; a path is absolute when it begins with "/".
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrona::commands::posix_path {

[[nodiscard]] bool is_absolute(std::string_view path);

// Removes empty and "." components and folds ".." into the component before it; ".." at the
// root stays at the root, leading ".." of a relative path are kept. No trailing "/". The empty
// path, and a relative path that folds to nothing, is ".".
[[nodiscard]] std::string normalize(std::string_view path);

// Appends each part in turn; an absolute part starts over from itself. The result is
// normalised; no parts, or only empty ones, give ".".
[[nodiscard]] std::string join(std::span<const std::string> parts);

// `join` started from `base` (an absolute directory, normally the working directory), so the
// result is always absolute.
[[nodiscard]] std::string resolve(std::string_view base, std::span<const std::string> parts);

// The last component, ignoring trailing "/" and "." components; with `suffix`, that text is
// cut off its end when the name is longer than the suffix. Fails for "", "/" and paths that
// end in "..", which name no file.
[[nodiscard]] std::expected<std::string, std::string> basename(std::string_view path,
                                                               std::optional<std::string_view> suffix = std::nullopt);

// Everything before the last component, trailing "/" removed: "/a/b" → "/a", "/a" → "/",
// "a" → ".". Fails for "" and "/", which have no parent.
[[nodiscard]] std::expected<std::string, std::string> dirname(std::string_view path);

// The text after the last "." of the last component, without the dot ("a.tar.gz" → "gz").
// Fails when the name has no dot, or only a leading one (".profile").
[[nodiscard]] std::expected<std::string, std::string> extname(std::string_view path);

}  // namespace kestrona::commands::posix_path
