// Creating the web views of the real-engine suites. The engine itself keeps a few small objects
// of every view it constructs after the view is gone (a reference cycle inside the engine, seen
// even in a program that does nothing but create and destroy a view). The leak checker cannot
// name the engine's internal functions, so the sanitizer stage's suppression file names this
// function instead: it does nothing but call the engine's constructor, so whatever is allocated
// beneath it belongs to the engine. Everything the tests do with the view afterwards is still
// checked.
#pragma once

#include <webkit2/webkit2.h>

namespace kestrona::testsupport {

// A new web view on `context` with `content` as its user content manager (a floating reference,
// as from webkit_web_view_new).
WebKitWebView* new_engine_web_view(WebKitWebContext* context, WebKitUserContentManager* content);

}  // namespace kestrona::testsupport
