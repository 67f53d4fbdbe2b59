/*
 * Joins the steps of the post route: parse the message, build a sink that answers by script,
 * dispatch. Parse errors end here, as a console error, since no callback ids are available then.
 */
#include "bridge/transport/post_route.h"

#include <utility>

#include "bridge/transport/callback_script.h"
#include "bridge/transport/dispatch.h"
#include "bridge/transport/post_message_parser.h"
#include "bridge/transport/script_reply.h"

namespace kestrona::transport {

void handle_post_message(Transport& transport, const std::shared_ptr<events::PageHost>& webview,
                         std::string_view page_url, std::string_view message) {
    if (!webview) return;
    auto posted = parse_post_message(page_url, message);
    if (!posted) {
        (void)webview->evaluate_script(console_error_script(posted.error()));
        return;
    }
    BridgeRequest& request = posted->request;
    // The sink must be built before the dispatch below, which moves the request away: it takes its
    // command and callback ids from there.
    auto sink = script_reply_sink(webview, transport.channel_data(), request.command, request.callback, request.error,
                                  posted->custom_protocol_blocked);
    dispatch(transport, webview, std::move(request), std::move(sink));
}

}  // namespace kestrona::transport
