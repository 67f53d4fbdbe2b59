// Scope data decoded into a plug-in's own entry form. Decoding is the plug-in's operation: it
// hands access control a function from one scope item to one entry.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/access/scope_lists.h"

namespace kestrona::access {

inline constexpr std::string_view kScopeDecodeFailurePrefix = "error deserializing scope: ";

template <class Entry>
using ScopeDecoder = std::function<std::expected<Entry, std::string>(const ScopeItem&)>;

template <class Entry>
struct ScopeEntries {
    std::vector<Entry> allow{};
    std::vector<Entry> deny{};
};

// Everything a running command may consult: the plug-in-wide lists, and the lists of each rule
// that admitted the command and carries a scope id of its own.
template <class Entry>
struct CommandScopes {
    std::shared_ptr<const ScopeEntries<Entry>> global;
    std::vector<std::shared_ptr<const ScopeEntries<Entry>>> command{};
};

// Decodes both lists item by item; the first failure is the result, with the decoder's message
// behind the fixed prefix.
template <class Entry>
std::expected<ScopeEntries<Entry>, std::string> decode_scope_lists(const ScopeLists& lists,
                                                                   const ScopeDecoder<Entry>& decode) {
    ScopeEntries<Entry> entries;
    const auto decode_list = [&decode](const std::vector<ScopeItem>& items,
                                       std::vector<Entry>& out) -> std::expected<void, std::string> {
        out.reserve(items.size());
        for (const ScopeItem& item : items) {
            auto entry = decode(item);
            if (!entry) {
                return std::unexpected(std::string(kScopeDecodeFailurePrefix) + entry.error());
            }
            out.push_back(std::move(*entry));
        }
        return {};
    };
    if (auto allowed = decode_list(lists.allow, entries.allow); !allowed) {
        return std::unexpected(allowed.error());
    }
    if (auto denied = decode_list(lists.deny, entries.deny); !denied) {
        return std::unexpected(denied.error());
    }
    return entries;
}

}  // namespace kestrona::access
