// The headers of one bridge request. Names compare without regard to ASCII case; a name given
// again replaces the earlier value (the last one wins); entries whose name or value HTTP would
// not accept are left out, so every header a command sees is a well-formed one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrona::transport {

class HeaderMap {
public:
    struct Entry {
        std::string name;  // as first written
        std::string value;
    };

    // Adds or replaces a header. Returns false (and changes nothing) when the name or the value
    // is not valid HTTP.
    bool insert(std::string_view name, std::string_view value);

    // The value of the header with that name, whatever its case.
    [[nodiscard]] std::optional<std::string_view> get(std::string_view name) const;
    [[nodiscard]] bool contains(std::string_view name) const { return get(name).has_value(); }

    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    // Entries in the order their names first appeared.
    [[nodiscard]] auto begin() const { return entries_.begin(); }
    [[nodiscard]] auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

// ASCII case-insensitive comparison, as header names are compared.
[[nodiscard]] bool header_name_equals(std::string_view a, std::string_view b);

}  // namespace kestrona::transport
