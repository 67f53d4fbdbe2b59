// Which address a retry loads after a failed load of `failed`.
//
// Every address is loaded again as it was, except the sign-in callback ("/auth/callback" on the
// application host). Its query carries a code the application accepts once: when the request may
// have reached the server (the connection was made and then dropped, or the server took too long
// to answer) a second request with the same code would be refused and leave the user on an error
// page of the application, so the retry goes to the start address instead and the user signs in
// again from there. When the request certainly never left the machine (no network, the host name
// not found, the connection refused or the host unreachable, the certificate not accepted, so no
// HTTP request was sent) the code is still unused and the callback is loaded again.
#pragma once

#include "src/window/load_failure/failure_cause.h"

#include <string>
#include <string_view>

namespace kestrona::window::load_failure {

[[nodiscard]] bool request_never_left(FailureCause cause);

[[nodiscard]] std::string retry_address(std::string_view failed, FailureCause cause, std::string_view app_host,
                                        std::string_view start_address);

}  // namespace kestrona::window::load_failure
