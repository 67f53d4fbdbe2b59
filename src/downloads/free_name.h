// Claiming a name in a folder that nobody else holds: the safe name, or its first free numbered
// alternative ("report (1).pdf", "report (2).pdf", ...). Each candidate is claimed by one atomic
// operation that fails when the name exists, so two downloads of one name at the same moment,
// or a file the user makes meanwhile, never end up sharing or replacing a file.
#pragma once

#include "src/downloads/file_name.h"

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace kestrona::downloads {

enum class Claim {
    claimed,  // the name is ours now
    taken,    // something already has this name: try the next one
};

// One atomic attempt at a name (a file name, not a path); an error ends the search.
using ClaimAttempt = std::function<std::expected<Claim, std::string>(const std::string& name)>;

// How many numbered alternatives are tried before the folder is taken to be full.
inline constexpr unsigned most_alternatives = 9999;

// The first of `safe_name` and its numbered alternatives, each at most `limit` bytes, that
// `attempt` claims.
[[nodiscard]] std::expected<std::string, std::string> claim_free_name(std::string_view safe_name, std::size_t limit,
                                                                      const ClaimAttempt& attempt);

// Attempts that create an empty file, mode 0600, at `folder`/name: exclusively, and without
// following a symbolic link that stands there.
[[nodiscard]] ClaimAttempt create_exclusively_in(std::string folder);

// Attempts that move the file `from` to `folder`/name without ever replacing what is there:
// renameat2 with RENAME_NOREPLACE, or, on a file system without it, a hard link and the removal
// of `from`.
[[nodiscard]] ClaimAttempt move_without_replacing_in(std::string folder, std::string from);

}  // namespace kestrona::downloads
