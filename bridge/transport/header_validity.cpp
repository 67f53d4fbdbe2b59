/*
 * Classifies header names and values byte by byte, without locale-dependent functions. The two
 * value checks differ only in the bytes from 0x80 up, which is_valid_header_value accepts and
 * is_header_text refuses.
 */
#include "bridge/transport/header_validity.h"

namespace kestrona::transport {
namespace {

bool is_token_char(unsigned char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
        return true;
    default:
        return false;
    }
}

}  // namespace

bool is_valid_header_name(std::string_view name) {
    if (name.empty()) return false;
    for (const char c : name) {
        if (!is_token_char(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// An empty value passes, unlike an empty name.
bool is_valid_header_value(std::string_view value) {
    for (const char c : value) {
        // Where char is signed, a byte such as 0x80 would be negative and fail the test against
        // 0x20; the cast prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\t') continue;
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

bool is_header_text(std::string_view value) {
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\t') continue;
        if (byte < 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

}  // namespace kestrona::transport
