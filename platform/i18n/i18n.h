// The marks of a translatable text, as GNOME's libraries write them: _("...") for a text shown
// now, N_("...") for one kept in a table and translated where it is shown, C_("context", "...")
// where the same English word means different things, and g_dngettext for a text with a number.
// Every text a person sees in the shell goes through one of these; po/POTFILES.in names the files
// that hold them, and the build checks that po/kestrona-desktop.pot holds every one.
//
// The texts are looked up in the shell's own text domain (GETTEXT_PACKAGE, given by the
// kestrona_i18n target), whichever domain the process's default is.
#pragma once

#include <glib/gi18n-lib.h>

#include "platform/i18n/text_format.h"

namespace kestrona::i18n {

// A text with a number in it, in the plural form the user's language takes for `count`.
// (Both texts are formats for the compiler's check, as they are for ngettext.)
[[nodiscard, gnu::format_arg(1), gnu::format_arg(2)]] inline const char* plural(const char* singular, const char* plural_form, unsigned long count) {
    return g_dngettext(GETTEXT_PACKAGE, singular, plural_form, count);
}

}  // namespace kestrona::i18n
