/*
 * Settles, before the web engine opens the store, whether this start uses it on disk, keeps its
 * data in memory or has to end. Failures to locate, prepare or lock the store share one in-memory
 * fallback, and only a lock held elsewhere becomes an error.
 */
#include "src/instance/website_data_claim.h"

#include "src/web_context/website_data.h"

#include <cstdio>

namespace kestrona::instance {
namespace {

// The store on disk is left alone for this process; the user is told once why, since signing in
// is then forgotten when the window closes.
std::optional<StoreLock> keep_in_memory(const std::string& reason) {
    web_context::keep_website_data_in_memory();
    std::fprintf(stderr,
                 "kestrona: %s; this start keeps its website data in memory only, and its sign-in ends when it "
                 "closes\n",
                 reason.c_str());
    // Converts to a successful result without a lock, so the caller carries on instead of ending.
    return std::nullopt;
}

}  // namespace

std::expected<std::optional<StoreLock>, std::string> claim_website_data_store() {
    const auto location = web_context::user_website_data_location();
    if (!location) return keep_in_memory(location.error());
    if (auto prepared = web_context::prepare_website_data(*location); !prepared)
        return keep_in_memory(prepared.error());
    // Preparation comes first because the lock file is created inside this folder, and opening it
    // does not create a missing folder.
    auto lock = lock_store(location->data_directory, {.patience = store_claim_patience, .kinds = every_lock_kind, .waiting = {}});
    // The move leaves -1 in the source, so its destructor does not close the descriptor and
    // release the lock.
    if (lock) return std::optional<StoreLock>{std::move(*lock)};
    if (lock.error().kind == StoreLockFailure::Kind::unavailable) {
        return keep_in_memory("the website data store cannot be locked against a second start: " +
                              lock.error().message);
    }
    return std::unexpected("Kestrona is already running for this user and its website data in " +
                           location->data_directory +
                           " is in use; this start ends without opening a second window");
}

}  // namespace kestrona::instance
