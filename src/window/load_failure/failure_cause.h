// What went wrong when a page of the application could not be loaded, in the terms the user is
// told about, and which of the engine's load errors are failures at all.
#pragma once

#include <glib.h>

#include <optional>
#include <string_view>

namespace kestrona::window::load_failure {

enum class FailureCause {
    no_network,          // the machine has no network at all
    host_not_found,      // the application host's name could not be resolved
    unreachable,         // the connection was refused, or the host or its network cannot be reached
    timed_out,           // the server did not answer in time
    connection_dropped,  // a connection was made, then lost before the page arrived
    certificate,         // the connection is not private: the certificate or the handshake failed
    other,               // a load error of no kind above
};

// The name the failure page knows the cause by ("no-network", "certificate", ...).
[[nodiscard]] std::string_view cause_name(FailureCause cause);

// The cause of a main-frame load error given as its GError domain and code, or nothing when the
// error is no failure the user needs to hear about: a load cancelled by a newer one or stopped by
// the shell, a navigation the navigation policy refused or turned into a download, a load some
// other component took over. When the network monitor reports no network, every cause that the
// missing network explains becomes `no_network`; a certificate problem stays what it is.
[[nodiscard]] std::optional<FailureCause> cause_of_load_error(GQuark domain, int code, bool network_available);

// Whether the error says the engine cancelled the load (for a newer load, for the page's own stop,
// for the shell's replacing it). The current page then stays as it is.
[[nodiscard]] bool is_cancellation(GQuark domain, int code);

// The cause of a connection whose certificate was not accepted (the engine's TLS-error signal).
[[nodiscard]] constexpr FailureCause cause_of_certificate_error() { return FailureCause::certificate; }

}  // namespace kestrona::window::load_failure
