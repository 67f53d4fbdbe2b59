// The scripts that hand a value to a page callback: a call of the page's runCallbackEntry with
// one array, the callback id and an expression for the value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bridge/transport/callback_id.h"
#include "bridge/transport/request_body.h"

namespace kestrona::transport {

// The page function that takes one [id, value] array and runs the callback with that id. A
// script of the form `a.b.c(<JSON text>)` is run by the engine straight from its JSON reader,
// without compiling it as a program; a call with two arguments would be compiled, which costs a
// small answer several times its own delivery.
inline constexpr std::string_view kRunCallback = "window.__BRIDGE_INTERNALS__.runCallbackEntry";

// Objects and arrays whose JSON text is longer than this are passed through JSON.parse: engines
// parse a string literal much faster than the same value written as a literal expression.
inline constexpr std::size_t kJsonParseThreshold = 10240;
// String literals reaching this length are beyond what engines accept; such values go as the
// raw JSON text instead.
inline constexpr std::size_t kMaxJsonParseLiteral = (std::size_t{1} << 30) - 2;

// The expression for a value given as JSON text. `literal_limit` exists for tests.
[[nodiscard]] std::string callback_value_expression(std::string_view json,
                                                    std::size_t literal_limit = kMaxJsonParseLiteral);

// "window.__BRIDGE_INTERNALS__.runCallbackEntry([<id>, <expression>])"
[[nodiscard]] std::string run_callback_script(CallbackId id, std::string_view expression);

// The bytes as a JSON array of numbers 0 to 255.
[[nodiscard]] std::string byte_array_json(const Bytes& bytes);

// An expression for a new ArrayBuffer holding the bytes.
[[nodiscard]] std::string array_buffer_expression(const Bytes& bytes);

// "console.error(<message as a JSON string>)"
[[nodiscard]] std::string console_error_script(std::string_view message);

}  // namespace kestrona::transport
