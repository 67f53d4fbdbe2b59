// Claiming the user's website data store for this process before the web engine opens it.
#pragma once

#include "src/instance/store_lock.h"

#include <expected>
#include <optional>
#include <string>

namespace kestrona::instance {

// How long a start waits for a store held by another process before it gives up: long enough
// for a closing instance to end, short enough that a user who started the shell twice by mistake
// is not kept waiting.
inline constexpr std::chrono::milliseconds store_claim_patience{1000};

// Prepares the store's folders (see website_data.h) and locks it. The lock is held by the result
// until the process ends. When the store cannot be prepared or locked for a reason other than
// another process holding it, nothing could keep a second start out of it: the result is then
// empty, this process keeps its website data in memory (see shell_web_context), and the reason
// has been written once on standard error. An error, with the one message the start prints
// before it ends, when another process holds the store.
[[nodiscard]] std::expected<std::optional<StoreLock>, std::string> claim_website_data_store();

}  // namespace kestrona::instance
