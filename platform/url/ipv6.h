// IPv6 addresses in hosts: the parser (with "::" compression and an embedded IPv4 tail) and the
// canonical serialisation that compresses the first longest run of zero pieces.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrona::url::detail {

using Ipv6Address = std::array<std::uint16_t, 8>;

// `input` is the text between the brackets. Nothing when it is not a valid address.
[[nodiscard]] std::optional<Ipv6Address> parse_ipv6(std::string_view input);

// Appends the address in brackets, as it appears in a serialised host.
void append_ipv6(std::string& out, const Ipv6Address& address);

}  // namespace kestrona::url::detail
