// The percent-encode sets of the URL parser and the byte-wise encoder that uses them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrona::url::detail {

// Each set contains the ones listed before it on its own line of descent:
// c0_control < fragment; c0_control < query < special_query; query < path < userinfo < component.
enum class EncodeSet : std::uint8_t {
    c0_control = 1 << 0,
    fragment = 1 << 1,
    query = 1 << 2,
    special_query = 1 << 3,
    path = 1 << 4,
    userinfo = 1 << 5,
    component = 1 << 6,
};

namespace tables {
consteval std::array<std::uint8_t, 256> make_encode_table() {
    std::array<std::uint8_t, 256> t{};
    auto add = [&t](unsigned char c, EncodeSet s) { t[c] |= static_cast<std::uint8_t>(s); };
    auto add_all_from = [&](unsigned char c, EncodeSet first) {
        // A byte in a set is also in every set built on top of it.
        switch (first) {
        case EncodeSet::c0_control:
            add(c, EncodeSet::c0_control);
            add(c, EncodeSet::fragment);
            [[fallthrough]];
        case EncodeSet::query:
            add(c, EncodeSet::query);
            add(c, EncodeSet::special_query);
            [[fallthrough]];
        case EncodeSet::path:
            add(c, EncodeSet::path);
            [[fallthrough]];
        case EncodeSet::userinfo:
            add(c, EncodeSet::userinfo);
            [[fallthrough]];
        case EncodeSet::component:
            add(c, EncodeSet::component);
            break;
        case EncodeSet::fragment:
            add(c, EncodeSet::fragment);
            break;
        case EncodeSet::special_query:
            add(c, EncodeSet::special_query);
            break;
        }
    };
    for (int c = 0; c < 256; ++c) {
        if (c < 0x20 || c > 0x7E) add_all_from(static_cast<unsigned char>(c), EncodeSet::c0_control);
    }
    for (unsigned char c : {' ', '"', '<', '>', '`'}) add(c, EncodeSet::fragment);
    for (unsigned char c : {' ', '"', '#', '<', '>'}) add_all_from(c, EncodeSet::query);
    add('\'', EncodeSet::special_query);
    for (unsigned char c : {'?', '^', '`', '{', '}'}) add_all_from(c, EncodeSet::path);
    for (unsigned char c : {'/', ':', ';', '=', '@', '[', '\\', ']', '^', '|'}) add_all_from(c, EncodeSet::userinfo);
    for (unsigned char c : {'$', '%', '&', '+', ','}) add_all_from(c, EncodeSet::component);
    return t;
}
inline constexpr std::array<std::uint8_t, 256> encode_table = make_encode_table();
inline constexpr char upper_hex[] = "0123456789ABCDEF";
}  // namespace tables

[[nodiscard]] inline bool in_encode_set(unsigned char c, EncodeSet set) {
    return (tables::encode_table[c] & static_cast<std::uint8_t>(set)) != 0;
}

inline void append_percent_encoded_byte(std::string& out, unsigned char c) {
    const char triple[3] = {'%', tables::upper_hex[c >> 4], tables::upper_hex[c & 0xF]};
    out.append(triple, 3);
}

// Appends `input` (UTF-8) to `out`, percent-encoding every byte in `set`. Runs of bytes that
// need no encoding are copied in one go, which is the common case for real addresses.
void percent_encode_append(std::string& out, std::string_view input, EncodeSet set);

[[nodiscard]] inline bool is_ascii_hex_digit(unsigned char c) {
    return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}
[[nodiscard]] inline int hex_value(unsigned char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

}  // namespace kestrona::url::detail
