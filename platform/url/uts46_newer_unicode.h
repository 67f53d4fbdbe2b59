// Where the system's ICU (Debian 12: ICU 72, Unicode 15.0) is older than the Unicode version of
// the UTS #46 tables that URLs follow (17.0 at the time of writing), in one place: the mappings
// applied here before ICU, and the characters that ICU does not know yet and so refuses.
//
// For characters ICU 72 already knows: between 15.0 and 17.0 none changed its general category
// in a way UTS #46 notices (U+0295 went from Ll to Lo and U+1171E from Mn to Mc: valid letters
// and marks either way), and none changed its Bidi class up to 15.1 (later Bidi classes could
// not be compared). Their mappings come from case folding and normalisation, which are stable;
// the one change recorded here is an exception the 15.1 tables made to that derivation.
#pragma once

#include <string_view>

namespace kestrona::url::detail {

struct Uts46NewerMapping {
    char32_t code_point;
    std::string_view from;  // UTF-8 of code_point
    std::string_view to;    // UTF-8 of what the newer tables map it to
    std::string_view unicode_version;
    std::string_view change;
};

// Applied before ICU: each maps a character ICU knows to text ICU keeps as it is, so the result
// is what the newer tables give.
inline constexpr Uts46NewerMapping uts46_newer_mappings[] = {
    {U'\u1E9E', "\xE1\xBA\x9E", "\xC3\x9F", "15.1",
     "LATIN CAPITAL LETTER SHARP S maps to U+00DF (a deviation character, kept by non-transitional "
     "processing) instead of \"ss\""},
};

struct UnicodeVersion {
    unsigned major;
    unsigned minor;
};

struct Uts46NewerCodePoints {
    char32_t first;
    char32_t last;
    // The version that assigned them; 16.0 stands for "16.0 or 17.0", which the data these
    // ranges were drawn from does not tell apart.
    UnicodeVersion assigned_in;
};

// Every code point assigned after Unicode 15.0 up to 17.0. ICU 72 treats them as unassigned, so
// UTS #46 processing here disallows them and a host that holds one does not parse. Under the
// newer tables almost all are valid or mapped: the 15.1 ranges are CJK Unified Ideographs
// Extension I (U+2EBF0..U+2EE5D, valid) and five ideographic description characters (U+2FFC..
// U+2FFF, U+31EF, disallowed like the older ones, so refused either way); the later ones are
// letters (55 of them capitals, mapped to their small letters), marks, digits, symbols and
// punctuation, none of them a format or control character. Drawn from ICU 72's character data
// and from the Unicode 15.1 and 17.0 character data of other tools on the build machine.
inline constexpr Uts46NewerCodePoints uts46_newer_code_points[] = {
    {0x2FFC, 0x2FFF, {15, 1}},
    {0x31EF, 0x31EF, {15, 1}},
    {0x2EBF0, 0x2EE5D, {15, 1}},
    {0x88F, 0x88F, {16, 0}},
    {0x897, 0x897, {16, 0}},
    {0xC5C, 0xC5C, {16, 0}},
    {0xCDC, 0xCDC, {16, 0}},
    {0x1ACF, 0x1ADD, {16, 0}},
    {0x1AE0, 0x1AEB, {16, 0}},
    {0x1B4E, 0x1B4F, {16, 0}},
    {0x1B7F, 0x1B7F, {16, 0}},
    {0x1C89, 0x1C8A, {16, 0}},
    {0x20C1, 0x20C1, {16, 0}},
    {0x2427, 0x2429, {16, 0}},
    {0x2B96, 0x2B96, {16, 0}},
    {0x31E4, 0x31E5, {16, 0}},
    {0xA7CB, 0xA7CF, {16, 0}},
    {0xA7D2, 0xA7D2, {16, 0}},
    {0xA7D4, 0xA7D4, {16, 0}},
    {0xA7DA, 0xA7DC, {16, 0}},
    {0xA7F1, 0xA7F1, {16, 0}},
    {0xFBC3, 0xFBD2, {16, 0}},
    {0xFD90, 0xFD91, {16, 0}},
    {0xFDC8, 0xFDCE, {16, 0}},
    {0x105C0, 0x105F3, {16, 0}},
    {0x10940, 0x10959, {16, 0}},
    {0x10D40, 0x10D65, {16, 0}},
    {0x10D69, 0x10D85, {16, 0}},
    {0x10D8E, 0x10D8F, {16, 0}},
    {0x10EC2, 0x10EC7, {16, 0}},
    {0x10ED0, 0x10ED8, {16, 0}},
    {0x10EFA, 0x10EFC, {16, 0}},
    {0x11380, 0x11389, {16, 0}},
    {0x1138B, 0x1138B, {16, 0}},
    {0x1138E, 0x1138E, {16, 0}},
    {0x11390, 0x113B5, {16, 0}},
    {0x113B7, 0x113C0, {16, 0}},
    {0x113C2, 0x113C2, {16, 0}},
    {0x113C5, 0x113C5, {16, 0}},
    {0x113C7, 0x113CA, {16, 0}},
    {0x113CC, 0x113D5, {16, 0}},
    {0x113D7, 0x113D8, {16, 0}},
    {0x113E1, 0x113E2, {16, 0}},
    {0x116D0, 0x116E3, {16, 0}},
    {0x11B60, 0x11B67, {16, 0}},
    {0x11BC0, 0x11BE1, {16, 0}},
    {0x11BF0, 0x11BF9, {16, 0}},
    {0x11DB0, 0x11DDB, {16, 0}},
    {0x11DE0, 0x11DE9, {16, 0}},
    {0x11F5A, 0x11F5A, {16, 0}},
    {0x13460, 0x143FA, {16, 0}},
    {0x16100, 0x16139, {16, 0}},
    {0x16D40, 0x16D79, {16, 0}},
    {0x16EA0, 0x16EB8, {16, 0}},
    {0x16EBB, 0x16ED3, {16, 0}},
    {0x16FF2, 0x16FF6, {16, 0}},
    {0x187F8, 0x187FF, {16, 0}},
    {0x18CFF, 0x18CFF, {16, 0}},
    {0x18D09, 0x18D1E, {16, 0}},
    {0x18D80, 0x18DF2, {16, 0}},
    {0x1CC00, 0x1CCFC, {16, 0}},
    {0x1CD00, 0x1CEB3, {16, 0}},
    {0x1CEBA, 0x1CED0, {16, 0}},
    {0x1CEE0, 0x1CEF0, {16, 0}},
    {0x1E5D0, 0x1E5FA, {16, 0}},
    {0x1E5FF, 0x1E5FF, {16, 0}},
    {0x1E6C0, 0x1E6DE, {16, 0}},
    {0x1E6E0, 0x1E6F5, {16, 0}},
    {0x1E6FE, 0x1E6FF, {16, 0}},
    {0x1F6D8, 0x1F6D8, {16, 0}},
    {0x1F777, 0x1F77A, {16, 0}},
    {0x1F8B2, 0x1F8BB, {16, 0}},
    {0x1F8C0, 0x1F8C1, {16, 0}},
    {0x1F8D0, 0x1F8D8, {16, 0}},
    {0x1FA54, 0x1FA57, {16, 0}},
    {0x1FA89, 0x1FA8A, {16, 0}},
    {0x1FA8E, 0x1FA8F, {16, 0}},
    {0x1FABE, 0x1FABE, {16, 0}},
    {0x1FAC6, 0x1FAC6, {16, 0}},
    {0x1FAC8, 0x1FAC8, {16, 0}},
    {0x1FACD, 0x1FACD, {16, 0}},
    {0x1FADC, 0x1FADC, {16, 0}},
    {0x1FADF, 0x1FADF, {16, 0}},
    {0x1FAE9, 0x1FAEA, {16, 0}},
    {0x1FAEF, 0x1FAEF, {16, 0}},
    {0x1FBCB, 0x1FBEF, {16, 0}},
    {0x1FBFA, 0x1FBFA, {16, 0}},
    {0x2B73A, 0x2B73F, {16, 0}},
    {0x2CEA2, 0x2CEAD, {16, 0}},
    {0x323B0, 0x33479, {16, 0}},
};

}  // namespace kestrona::url::detail
