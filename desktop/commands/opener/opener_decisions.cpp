/*
 * Decides whether a page may open an address or a file, and returns the exact text to open. Both
 * checks end in the same scope test: a path is converted to its file URI and judged as an address,
 * but the path itself is returned.
 */
#include "desktop/commands/opener/opener_decisions.h"

#include <glib.h>

#include "platform/url/url.h"

namespace kestrona::commands {
namespace {

// With "/tmp/a" and the program "viewer" this gives "opening /tmp/a with the program viewer is not
// allowed by the opener's scope".
std::string refusal(std::string_view what, const std::optional<std::string>& program) {
    std::string message = "opening ";
    message.append(what);
    if (program) message.append(" with the program ").append(*program);
    message.append(" is not allowed by the opener's scope");
    return message;
}

}  // namespace

std::expected<std::string, std::string> admitted_url(const access::CommandScopes<access::OpenerScopeEntry>& scopes,
                                                     std::string_view url_text,
                                                     const std::optional<std::string>& program) {
    auto address = url::parse(url_text);
    if (!address) return std::unexpected("not a valid URL: " + std::string(url_text) + ": " + address.error().message);
    // A view into `program`, which outlives the check; it stays empty when no program was named,
    // so the scope can tell the two cases apart.
    std::optional<std::string_view> requested;
    if (program) requested = *program;
    if (!access::opener_url_allowed(scopes, *address, requested)) return std::unexpected(refusal(address->href(), program));
    return address->href();
}

std::expected<std::string, std::string> admitted_path(const access::CommandScopes<access::OpenerScopeEntry>& scopes,
                                                      std::string_view path,
                                                      const std::optional<std::string>& program) {
    // GLib needs a NUL-terminated string, which a string_view does not promise.
    const std::string owned(path);
    if (!g_path_is_absolute(owned.c_str())) return std::unexpected("not an absolute path: " + owned);
    g_autoptr(GError) error = nullptr;
    g_autofree char* uri = g_filename_to_uri(owned.c_str(), nullptr, &error);
    if (uri == nullptr) return std::unexpected("not a valid path: " + owned + ": " + error->message);
    auto admitted = admitted_url(scopes, uri, program);
    if (!admitted) return std::unexpected(refusal(owned, program));
    return owned;
}

}  // namespace kestrona::commands
