// IPv4 addresses in hosts: the "ends in a number" test, the lenient numeric parser (decimal,
// octal with a leading 0, hexadecimal with 0x, one to four parts) and the dotted serialisation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrona::url::detail {

// True when the last label (ignoring one trailing dot) is all digits or a 0x number: such a
// host must then parse as an IPv4 address or be rejected.
[[nodiscard]] bool ends_in_a_number(std::string_view host);

// Nothing when the text is not a valid IPv4 address.
[[nodiscard]] std::optional<std::uint32_t> parse_ipv4(std::string_view host);

void append_ipv4(std::string& out, std::uint32_t address);

}  // namespace kestrona::url::detail
