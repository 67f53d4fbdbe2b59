// Reading JSON text into a value without exceptions, keeping the parser's own message (with its
// line and column) for the page when the text is malformed.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kestrona::transport {

// Called for every member name as the parser reads it: the member names of the objects that
// enclose it (arrays contribute an empty name), the name itself, and the byte offset in the text
// just after the name's closing quote.
using MemberObserver = std::function<void(std::span<const std::string> path, std::string_view name, std::size_t offset)>;

[[nodiscard]] std::expected<nlohmann::json, std::string> parse_json(std::string_view text,
                                                                    const MemberObserver& observer = {});

// " at line L column C" for the byte just before `offset` in `text`, in the parser's style.
[[nodiscard]] std::string describe_position(std::string_view text, std::size_t offset);

}  // namespace kestrona::transport
