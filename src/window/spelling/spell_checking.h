// Spell checking in the page's text fields, as a browser has it: on, in the languages of the
// user's locale that have a dictionary installed (spelling_languages.h). The dictionaries are the
// system's hunspell ones; the package recommends one, and without any spell checking stays off.
#pragma once

#include <webkit2/webkit2.h>

namespace kestrona::window::spelling {

// Reads the environment's locale and the installed dictionaries' names (one folder listing, no
// dictionary is opened here) and switches the context's spell checking on.
void check_spelling(WebKitWebContext* context);

// The same for the view's context once a text field of one of the view's pages first takes focus:
// the engine opens the dictionaries when spell checking is switched on, which costs the shell
// several MiB that a start without typing never needs.
void check_spelling_when_typing_starts(WebKitWebView* view);

}  // namespace kestrona::window::spelling
