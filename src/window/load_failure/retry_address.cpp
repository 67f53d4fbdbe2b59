/*
 * Chooses what a retry loads: the failed address again, or the start address when a sign-in
 * callback may already have reached the server.
 */
#include "src/window/load_failure/retry_address.h"

#include "platform/url/url.h"

namespace kestrona::window::load_failure {
namespace {

constexpr std::string_view callback_path = "/auth/callback";

// An address that does not parse counts as no callback, so it is retried unchanged.
bool is_sign_in_callback(std::string_view address, std::string_view app_host) {
    const auto url = url::parse(address);
    return url && url->scheme() == "https" && url->hostname() == app_host && url->pathname() == callback_path;
}

}  // namespace

bool request_never_left(FailureCause cause) {
    switch (cause) {
        case FailureCause::no_network:
        case FailureCause::host_not_found:
        case FailureCause::unreachable:
        // TLS is refused before any HTTP request is sent, so the callback's code is still unspent.
        case FailureCause::certificate:
            return true;
        case FailureCause::timed_out:
        case FailureCause::connection_dropped:
        case FailureCause::other:
            return false;
    }
    return false;
}

std::string retry_address(std::string_view failed, FailureCause cause, std::string_view app_host,
                          std::string_view start_address) {
    // A callback that timed out goes to the start address; one whose host was not found is
    // repeated whole.
    if (is_sign_in_callback(failed, app_host) && !request_never_left(cause)) return std::string(start_address);
    return std::string(failed);
}

}  // namespace kestrona::window::load_failure
