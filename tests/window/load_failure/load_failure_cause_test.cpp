// The engine's load errors as the failure page names them, and the errors that are no failure.
#include "src/window/load_failure/failure_cause.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace kestrona::window::load_failure {
namespace {

// One error, as a domain and code pair, with the result expected in each network state. An empty
// optional means the error is no load failure. Give each row both results: a last field left out
// is initialised empty and would silently expect "no failure" offline.
struct Row {
    const char* what;
    GQuark domain;
    int code;
    std::optional<FailureCause> online;   // with the network monitor reporting a network
    std::optional<FailureCause> offline;  // with it reporting none
};

// Turns a result into text, so that a failed comparison prints a cause's name instead of raw
// bytes. Comparing text is only as strict as the names are distinct, which EveryCauseHasItsOwnName
// below checks. "(no failure)" is none of those names, so an empty result cannot pass for a cause.
std::string describe(const std::optional<FailureCause>& cause) {
    return cause ? std::string(cause_name(*cause)) : std::string("(no failure)");
}

// Runs each error through cause_of_load_error twice, once per network state. Without a network,
// the causes in this table turn into no_network, except certificate, which stays. A row that is no
// failure remains none either way. For example, G_IO_ERROR_TIMED_OUT gives timed_out online and
// no_network offline, while a bad certificate gives certificate in both.
TEST(LoadFailureCause, EngineErrorsMapToCauses) {
    using enum FailureCause;
    const std::optional<FailureCause> none;
    // Built at run time, since the domain macros are calls that return a quark and not constants.
    // The domain counts as much as the code: "cancelled" is no failure in WebKit's network domain,
    // but timed_out in GIO's.
    const Row rows[] = {
        // Cancelled, refused by the navigation policy, turned into a download, taken over.
        {"newer load cancelled this one", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, none, none},
        {"interrupted by a policy change (download)", WEBKIT_POLICY_ERROR,
         WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, none, none},
        {"policy refused the navigation", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FAILED, none, none},
        {"cannot show this type", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_MIME_TYPE, none, none},
        {"blocked port", WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, none, none},
        {"a plug-in takes the load", WEBKIT_PLUGIN_ERROR, WEBKIT_PLUGIN_ERROR_WILL_HANDLE_LOAD, none, none},
        {"download error", WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_NETWORK, none, none},
        // Name resolution.
        {"resolver: not found", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, host_not_found, no_network},
        {"resolver: temporary failure", G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, host_not_found,
         no_network},
        {"GIO host not found", G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND, host_not_found, no_network},
        // Connecting.
        {"connection refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, unreachable, no_network},
        {"host unreachable", G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, unreachable, no_network},
        {"network unreachable", G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, unreachable, no_network},
        {"proxy failed", G_IO_ERROR, G_IO_ERROR_PROXY_FAILED, unreachable, no_network},
        {"timed out", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, timed_out, no_network},
        {"network layer gave up on a silent server", G_IO_ERROR, G_IO_ERROR_CANCELLED, timed_out, no_network},
        // A connection that broke off.
        {"connection closed", G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, connection_dropped, no_network},
        {"not connected", G_IO_ERROR, G_IO_ERROR_NOT_CONNECTED, connection_dropped, no_network},
        {"partial input", G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT, connection_dropped, no_network},
        {"TLS: unexpected end", G_TLS_ERROR, G_TLS_ERROR_EOF, connection_dropped, no_network},
        {"soup: unparsable answer", SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_PARSING, connection_dropped,
         no_network},
        {"soup: too many redirects", SOUP_SESSION_ERROR, SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS,
         connection_dropped, no_network},
        {"engine transport error", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_TRANSPORT, connection_dropped,
         no_network},
        // Not private: stays so whatever the network monitor says.
        {"TLS: bad certificate", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, certificate, certificate},
        {"TLS: handshake failed", G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, certificate, certificate},
        {"TLS: reset during the handshake", G_TLS_ERROR, G_TLS_ERROR_NOT_TLS, connection_dropped, no_network},
        {"TLS: misc", G_TLS_ERROR, G_TLS_ERROR_MISC, connection_dropped, no_network},
        {"TLS: certificate required", G_TLS_ERROR, G_TLS_ERROR_CERTIFICATE_REQUIRED, certificate, certificate},
        // Anything else.
        {"engine: failed", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, other, no_network},
        {"engine: unknown protocol", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, other,
         no_network},
        {"GIO: some other error", G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, other, no_network},
        {"unknown domain", g_quark_from_static_string("kestrona-test-unknown-domain"), 7, other, no_network},
    };
    // EXPECT instead of ASSERT lets the loop go on after a wrong row, so one run lists each
    // mismatch, named by its what text.
    for (const auto& row : rows) {
        EXPECT_EQ(describe(cause_of_load_error(row.domain, row.code, true)), describe(row.online))
            << row.what << " with a network";
        EXPECT_EQ(describe(cause_of_load_error(row.domain, row.code, false)), describe(row.offline))
            << row.what << " without a network";
    }
}

// A cancellation is a narrower thing than "no failure". Both functions have to be asked, because
// neither answer follows from the other.
TEST(LoadFailureCause, OnlyTheEnginesOwnCancellationLeavesThePageAsItIs) {
    EXPECT_TRUE(is_cancellation(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED));
    // The same word in GIO's domain is a server that stayed silent: the table above maps it to
    // timed_out, so it has to count as a failure.
    EXPECT_FALSE(is_cancellation(G_IO_ERROR, G_IO_ERROR_CANCELLED));
    // The table maps this error to no failure too, yet it is not a cancellation.
    EXPECT_FALSE(is_cancellation(WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE));
    EXPECT_FALSE(is_cancellation(G_IO_ERROR, G_IO_ERROR_TIMED_OUT));
    EXPECT_FALSE(is_cancellation(WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED));
}

// GLib interns quarks: the same text yields the same number within a process. A quark made from
// "g-io-error-quark" therefore equals G_IO_ERROR, and comparing numbers is enough. The numbers are
// handed out as names are first registered, so they may differ from run to run and must not be
// stored or written into code.
TEST(LoadFailureCause, DomainsAreMatchedByTheirNamesAsTheEngineReportsThem) {
    // The engine names an error's domain by text and turns it into a quark of that text.
    EXPECT_EQ(describe(cause_of_load_error(g_quark_from_string("g-io-error-quark"), G_IO_ERROR_CONNECTION_REFUSED,
                                           true)),
              "unreachable");
    EXPECT_EQ(describe(cause_of_load_error(g_quark_from_string("g-tls-error-quark"), G_TLS_ERROR_BAD_CERTIFICATE,
                                           true)),
              "certificate");
}

TEST(LoadFailureCause, EveryCauseHasItsOwnName) {
    using enum FailureCause;
    // The two arrays run in parallel: names[i] belongs to all[i], and the loop takes its bound
    // from this one. A new cause needs an entry at the same place in both. The names also reach
    // the page, as the "cause" value of its JSON data.
    const FailureCause all[] = {no_network, host_not_found, unreachable, timed_out, connection_dropped,
                                certificate, other};
    const char* names[] = {"no-network", "host-not-found", "unreachable", "timed-out", "connection-dropped",
                           "certificate", "other"};
    for (std::size_t i = 0; i < std::size(all); ++i) EXPECT_EQ(cause_name(all[i]), names[i]);
}

}  // namespace
}  // namespace kestrona::window::load_failure
