// The access tables in their resolved, uncompiled form: what the catalogues and the shell's
// capabilities amount to, written out so that a reader sees every granted key at a glance.
// A test resolves the catalogues and proves that they give exactly these tables.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/access/scope_lists.h"

namespace kestrona::access {

// One rule before its address pattern is compiled.
struct UncompiledRule {
    // Absent for a local rule; the address pattern text for a remote one.
    std::optional<std::string> remote_url{};
    std::vector<std::string> window_labels{};
    std::vector<std::string> webview_labels{};
    std::optional<std::uint64_t> scope_id{};

    friend bool operator==(const UncompiledRule&, const UncompiledRule&) = default;
};

struct ResolvedTables {
    std::map<std::string, std::vector<UncompiledRule>, std::less<>> allowed;
    std::map<std::string, std::vector<UncompiledRule>, std::less<>> denied;
    std::map<std::uint64_t, ScopeLists> command_scopes;
    std::map<std::string, ScopeLists, std::less<>> global_scopes;

    friend bool operator==(const ResolvedTables&, const ResolvedTables&) = default;
};

[[nodiscard]] ResolvedTables resolved_tables(std::string_view app_host);

}  // namespace kestrona::access
