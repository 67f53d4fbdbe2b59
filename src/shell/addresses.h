// The two addresses the shell sends to the remote application.
#pragma once

#include <string>
#include <string_view>

namespace kestrona::shell {

// "https://" + host + "/login?desktop=1&chrome=1&v=2.3.2"
[[nodiscard]] std::string start_address_text(std::string_view app_host);

// "https://" + host + "/auth/callback?" + the link's query as the URL parser holds it.
[[nodiscard]] std::string callback_address_text(std::string_view app_host, std::string_view link_query);

}  // namespace kestrona::shell
