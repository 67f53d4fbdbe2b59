// printf-style formatting of a translated text: a translation may put the values where its
// language wants them ("%s" moves; "%1$s" and "%2$s" may swap), which concatenation cannot do.
// The compiler checks the format of the English text against the arguments, through the
// translation (gettext keeps the format of its argument), and msgfmt --check checks that each
// translation has the same conversions as the English text.
#pragma once

#include <glib.h>

#include <string>

namespace kestrona::i18n {

[[nodiscard]] std::string text_printf(const char* format, ...) G_GNUC_PRINTF(1, 2);

}  // namespace kestrona::i18n
