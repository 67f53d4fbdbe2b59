#include "src/shell/addresses.h"

namespace kestrona::shell {

std::string start_address_text(std::string_view app_host) {
    // The version is part of the template, as the remote application reads it from the address.
    return "https://" + std::string(app_host) + "/login?desktop=1&chrome=1" + "&v=2.3.2";
}

std::string callback_address_text(std::string_view app_host, std::string_view link_query) {
    return "https://" + std::string(app_host) + "/auth/callback?" + std::string(link_query);
}

}  // namespace kestrona::shell
