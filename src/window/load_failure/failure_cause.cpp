#include "src/window/load_failure/failure_cause.h"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

namespace kestrona::window::load_failure {
namespace {

std::optional<FailureCause> io_error_cause(int code) {
    switch (code) {
        case G_IO_ERROR_HOST_NOT_FOUND:
            return FailureCause::host_not_found;
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_PROXY_FAILED:
        case G_IO_ERROR_PROXY_NOT_ALLOWED:
        case G_IO_ERROR_PROXY_AUTH_FAILED:
        case G_IO_ERROR_PROXY_NEED_AUTH:
            return FailureCause::unreachable;
        // The engine's own cancellations (a newer load, the page's stop, the shell replacing a
        // load) arrive as WEBKIT_NETWORK_ERROR_CANCELLED. A GIO cancellation is the network layer
        // giving up on its own: it abandons a connection whose TLS handshake the server never
        // answers after about ten seconds.
        case G_IO_ERROR_CANCELLED:
        case G_IO_ERROR_TIMED_OUT:
            return FailureCause::timed_out;
        case G_IO_ERROR_BROKEN_PIPE:  // also G_IO_ERROR_CONNECTION_CLOSED
        case G_IO_ERROR_NOT_CONNECTED:
        case G_IO_ERROR_PARTIAL_INPUT:
        case G_IO_ERROR_MESSAGE_TOO_LARGE:
            return FailureCause::connection_dropped;
        default:
            return FailureCause::other;
    }
}

std::optional<FailureCause> tls_error_cause(int code) {
    switch (code) {
        // A certificate that is not accepted, or a handshake that fails over what the two sides
        // would accept, mean to the user that this connection is not private.
        case G_TLS_ERROR_BAD_CERTIFICATE:
        case G_TLS_ERROR_CERTIFICATE_REQUIRED:
        case G_TLS_ERROR_HANDSHAKE:
        case G_TLS_ERROR_INAPPROPRIATE_FALLBACK:
            return FailureCause::certificate;
        // The engine words a connection reset during the handshake as a peer that does not
        // speak TLS; like an early end, that is a connection that broke off.
        default:
            return FailureCause::connection_dropped;
    }
}

std::optional<FailureCause> webkit_network_error_cause(int code) {
    switch (code) {
        case WEBKIT_NETWORK_ERROR_CANCELLED:
            return std::nullopt;
        case WEBKIT_NETWORK_ERROR_TRANSPORT:
            return FailureCause::connection_dropped;
        default:
            return FailureCause::other;
    }
}

std::optional<FailureCause> raw_cause(GQuark domain, int code) {
    if (domain == G_IO_ERROR) return io_error_cause(code);
    if (domain == G_RESOLVER_ERROR) return FailureCause::host_not_found;
    if (domain == G_TLS_ERROR) return tls_error_cause(code);
    if (domain == SOUP_SESSION_ERROR) return FailureCause::connection_dropped;
    if (domain == WEBKIT_NETWORK_ERROR) return webkit_network_error_cause(code);
    // Policy errors are the navigation policy's own refusals, a load interrupted by a change of
    // policy (the response became a download) among them; plug-in and download errors mean another
    // component took the load over. None of them is a page that failed to arrive.
    if (domain == WEBKIT_POLICY_ERROR || domain == WEBKIT_PLUGIN_ERROR || domain == WEBKIT_DOWNLOAD_ERROR) {
        return std::nullopt;
    }
    return FailureCause::other;
}

}  // namespace

std::string_view cause_name(FailureCause cause) {
    switch (cause) {
        case FailureCause::no_network: return "no-network";
        case FailureCause::host_not_found: return "host-not-found";
        case FailureCause::unreachable: return "unreachable";
        case FailureCause::timed_out: return "timed-out";
        case FailureCause::connection_dropped: return "connection-dropped";
        case FailureCause::certificate: return "certificate";
        case FailureCause::other: return "other";
    }
    return "other";
}

bool is_cancellation(GQuark domain, int code) {
    return domain == WEBKIT_NETWORK_ERROR && code == WEBKIT_NETWORK_ERROR_CANCELLED;
}

std::optional<FailureCause> cause_of_load_error(GQuark domain, int code, bool network_available) {
    const auto cause = raw_cause(domain, code);
    if (!cause || network_available || *cause == FailureCause::certificate) return cause;
    return FailureCause::no_network;
}

}  // namespace kestrona::window::load_failure
