#include "src/instance/website_data_claim.h"

#include "src/window/website_data.h"

namespace kestrona::instance {

std::expected<std::optional<StoreLock>, std::string> claim_website_data_store() {
    const auto location = window::user_website_data_location();
    // Without a folder, or with one that cannot be made private, the shell keeps its website data
    // in memory (see shell_web_context): nothing on disk to share.
    if (!location || !window::prepare_website_data(*location)) return std::nullopt;
    auto lock = lock_store(location->data_directory, store_claim_patience);
    if (lock) return std::optional<StoreLock>{std::move(*lock)};
    if (lock.error().kind == StoreLockFailure::Kind::unavailable) return std::nullopt;
    return std::unexpected("Kestrona is already running for this user and its website data in " +
                           location->data_directory +
                           " is in use; this start ends without opening a second window");
}

}  // namespace kestrona::instance
