#include "platform/urlpattern/name_code_points.h"

#include <glib.h>

namespace kestrona::urlpattern {

namespace {

// Characters that Unicode keeps in the identifier classes for stability although their general
// category would leave them out.
bool is_other_id_start(char32_t c) {
    return c == 0x1885 || c == 0x1886 || c == 0x2118 || c == 0x212E || c == 0x309B || c == 0x309C;
}

bool is_other_id_continue(char32_t c) {
    return c == 0x00B7 || c == 0x0387 || (c >= 0x1369 && c <= 0x1371) || c == 0x19DA;
}

// Syntax and white-space characters never have a letter or number category, so the category
// test alone keeps them out of names.
bool is_id_start(char32_t c) {
    if (c < 0x80) return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    if (is_other_id_start(c)) return true;
    switch (g_unichar_type(static_cast<gunichar>(c))) {
        case G_UNICODE_UPPERCASE_LETTER:
        case G_UNICODE_LOWERCASE_LETTER:
        case G_UNICODE_TITLECASE_LETTER:
        case G_UNICODE_MODIFIER_LETTER:
        case G_UNICODE_OTHER_LETTER:
        case G_UNICODE_LETTER_NUMBER:
            return true;
        default:
            return false;
    }
}

bool is_id_continue(char32_t c) {
    if (c < 0x80) {
        return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
               c == U'_';
    }
    if (is_id_start(c) || is_other_id_continue(c)) return true;
    switch (g_unichar_type(static_cast<gunichar>(c))) {
        case G_UNICODE_NON_SPACING_MARK:
        case G_UNICODE_SPACING_MARK:
        case G_UNICODE_DECIMAL_NUMBER:
        case G_UNICODE_CONNECT_PUNCTUATION:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool is_valid_name_code_point(char32_t c, bool first) {
    if (c > 0x10FFFF) return false;
    if (first) return c == U'$' || c == U'_' || is_id_start(c);
    return c == U'$' || c == 0x200C || c == 0x200D || is_id_continue(c);
}

}  // namespace kestrona::urlpattern
