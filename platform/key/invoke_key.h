// The invoke key: a per-process secret that every bridge request must present, so that only
// scripts the shell injected into its own pages can drive it.
#pragma once

#include <cstddef>
#include <expected>
#include <string>

namespace kestrona::key {

// Number of random bytes behind a key, and the length of its printable form.
inline constexpr std::size_t kInvokeKeyBytes = 16;
inline constexpr std::size_t kInvokeKeyLength = 20;

// Draws 16 bytes from the kernel's cryptographic random source and encodes them with Z85.
// Fails with the operating system's error text when the source cannot be read.
[[nodiscard]] std::expected<std::string, std::string> generate_invoke_key();

}  // namespace kestrona::key
