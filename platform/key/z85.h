// Z85, the printable encoding of ZeroMQ RFC 32: every 4 bytes become 5 characters of an
// 85-letter alphabet that needs no quoting in scripts, headers or JSON.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrona::key {

// Encodes `bytes`, whose length must be a multiple of 4.
[[nodiscard]] std::expected<std::string, std::string> z85_encode(std::span<const std::uint8_t> bytes);

// Decodes `text`, whose length must be a multiple of 5 and whose characters must all belong to
// the alphabet. A group whose value does not fit in 32 bits is refused as well, so that every
// text this accepts encodes back to itself.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, std::string> z85_decode(std::string_view text);

}  // namespace kestrona::key
