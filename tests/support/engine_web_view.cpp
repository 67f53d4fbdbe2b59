/*
 * Builds the view with g_object_new, because both properties can be set only during construction.
 */
#include "tests/support/engine_web_view.h"

namespace kestrona::testsupport {

WebKitWebView* new_engine_web_view(WebKitWebContext* context, WebKitUserContentManager* content) {
    return WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
}

}  // namespace kestrona::testsupport
