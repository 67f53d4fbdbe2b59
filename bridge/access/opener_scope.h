// The opener's scope entries: which addresses a page may have the desktop open, and with which
// program. The access tables grant local pages mailto:, tel:, http: and https: addresses with the
// desktop's default handler only.
#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/access/scope_entries.h"
#include "platform/url/url.h"
#include "platform/urlpattern/url_pattern.h"

namespace kestrona::access {

// Which program a request may name for an entry to accept it. Written as the optional "app"
// member of an entry: absent or false accepts only requests naming no program (the desktop's
// default handler), true accepts any program or none, a text accepts exactly that program.
struct OpenerProgramRule {
    enum class Kind { default_handler_only, any_program, named_program };
    Kind kind = Kind::default_handler_only;
    std::string name{};  // for named_program

    [[nodiscard]] bool accepts(std::optional<std::string_view> program) const;
};

struct OpenerScopeEntry {
    std::string url_text;
    std::shared_ptr<const urlpattern::UrlPattern> url;
    OpenerProgramRule program;

    [[nodiscard]] bool matches(const url::Url& address, std::optional<std::string_view> program) const;
};

// Decodes one scope item, {"url": pattern text} with an optional "app" member.
[[nodiscard]] std::expected<OpenerScopeEntry, std::string> decode_opener_scope_entry(const ScopeItem& item);

// The decoder in the form access control takes it.
[[nodiscard]] ScopeDecoder<OpenerScopeEntry> opener_scope_decoder();

// Allowed when some allow entry accepts the address and program and no deny entry does. Global
// and command lists count alike.
[[nodiscard]] bool opener_url_allowed(const CommandScopes<OpenerScopeEntry>& scopes, const url::Url& address,
                                      std::optional<std::string_view> program);
[[nodiscard]] bool opener_url_allowed(const ScopeEntries<OpenerScopeEntry>& scope, const url::Url& address,
                                      std::optional<std::string_view> program);

}  // namespace kestrona::access
