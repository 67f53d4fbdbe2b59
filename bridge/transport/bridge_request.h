// One parsed bridge request, the same whichever route it came by.
#pragma once

#include <string>

#include "bridge/transport/callback_id.h"
#include "bridge/transport/header_map.h"
#include "bridge/transport/request_body.h"
#include "platform/url/url.h"

namespace kestrona::transport {

struct BridgeRequest {
    // "plugin:" + plug-in + "|" + command, or an application command.
    std::string command;
    CallbackId callback = 0;  // called with the success value
    CallbackId error = 0;     // called with the failure value
    // Where the request comes from: the Origin header (scheme route) or the posting page's
    // address (post route). Access control classifies it as local or remote.
    url::Url url;
    RequestBody body;
    // Scheme route: every header of the HTTP request; post route: those the page put in its
    // call options.
    HeaderMap headers;
    // The key the request presented; compared with the shell's own before anything runs.
    std::string invoke_key;
};

}  // namespace kestrona::transport
