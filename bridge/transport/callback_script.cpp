/*
 * Builds JavaScript source for the page to run. A value first becomes an expression, and
 * run_callback_script then inserts that expression unchanged into the call, so it must already be
 * valid JavaScript.
 */
#include "bridge/transport/callback_script.h"

#include <nlohmann/json.hpp>

#include "bridge/transport/json_text.h"

namespace kestrona::transport {

std::string callback_value_expression(std::string_view json, std::size_t literal_limit) {
    if (json.size() > kJsonParseThreshold && (json.starts_with('{') || json.starts_with('['))) {
        // Every backslash and apostrophe gains a backslash; the quotes add two bytes.
        std::size_t literal_size = json.size() + 2;
        // The limit applies to the escaped length, so it is counted before anything is built:
        // ["it's"] has 8 characters and needs 8 + 2 + 1 = 11.
        for (const char c : json) {
            if (c == '\\' || c == '\'') ++literal_size;
        }
        if (literal_size < literal_limit) {
            std::string expression;
            expression.reserve(literal_size + 12);
            expression += "JSON.parse('";
            for (const char c : json) {
                // The string literal uses up one level of backslashes, so each is doubled for
                // JSON.parse to see the original escapes.
                if (c == '\\' || c == '\'') expression.push_back('\\');
                expression.push_back(c);
            }
            expression += "')";
            return expression;
        }
    }
    return std::string(json);
}

std::string run_callback_script(CallbackId id, std::string_view expression) {
    std::string script;
    // The 16 covers six characters of punctuation and an id of up to ten digits.
    script.reserve(kRunCallback.size() + expression.size() + 16);
    script += kRunCallback;
    script += "([";
    script += std::to_string(id);
    script += ", ";
    script += expression;
    script += "])";
    return script;
}

std::string byte_array_json(const Bytes& bytes) {
    std::string text;
    // Each byte takes at most three digits and a comma.
    text.reserve(bytes.size() * 4 + 2);
    text.push_back('[');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) text.push_back(',');
        text += std::to_string(bytes[i]);
    }
    text.push_back(']');
    return text;
}

std::string array_buffer_expression(const Bytes& bytes) {
    return "new Uint8Array(" + byte_array_json(bytes) + ").buffer";
}

std::string console_error_script(std::string_view message) {
    return "console.error(" + json_text(nlohmann::json(std::string(message))) + ")";
}

}  // namespace kestrona::transport
