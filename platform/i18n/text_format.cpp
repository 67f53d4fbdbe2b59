/*
 * Formats into a GLib-allocated buffer, which is copied into the returned std::string and freed on
 * return.
 */
#include "platform/i18n/text_format.h"

#include <cstdarg>

namespace kestrona::i18n {

std::string text_printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    g_autofree char* text = g_strdup_vprintf(format, arguments);
    va_end(arguments);
    return text != nullptr ? text : "";
}

}  // namespace kestrona::i18n
