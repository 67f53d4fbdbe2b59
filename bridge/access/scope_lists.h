// Scope data as the access tables carry it: plain JSON-like items, decoded into a plug-in's own
// entry form only when a command of that plug-in asks for them.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace kestrona::access {

using ScopeItem = nlohmann::json;

struct ScopeLists {
    std::vector<ScopeItem> allow{};
    std::vector<ScopeItem> deny{};

    friend bool operator==(const ScopeLists&, const ScopeLists&) = default;
};

}  // namespace kestrona::access
