/*
 * Keeps headers in a flat list that is searched from the front, with one entry per name regardless
 * of case. Validation happens on insertion, so lookups need no checks of their own.
 */
#include "bridge/transport/header_map.h"

#include <algorithm>

#include "bridge/transport/header_validity.h"

namespace kestrona::transport {

bool header_name_equals(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes must be compared first: std::equal takes its length from `a` alone and would read
    // past the end of a shorter `b`.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool HeaderMap::insert(std::string_view name, std::string_view value) {
    if (!is_valid_header_name(name) || !is_valid_header_value(value)) return false;
    const auto same = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& entry) { return header_name_equals(entry.name, name); });
    if (same != entries_.end()) {
        // Only the value changes; spelling and position stay. "X-Id: 1" followed by "x-id: 2"
        // leaves one entry, "X-Id" with "2".
        same->value.assign(value);
    } else {
        entries_.push_back(Entry{std::string(name), std::string(value)});
    }
    return true;
}

std::optional<std::string_view> HeaderMap::get(std::string_view name) const {
    for (const Entry& entry : entries_) {
        // The view points into the entry, so a later insert can invalidate it.
        if (header_name_equals(entry.name, name)) return std::string_view(entry.value);
    }
    return std::nullopt;
}

}  // namespace kestrona::transport
