// A plug-in whose commands exist in the access tables but whose feature this shell does not
// have: each of its known commands fails with one clear message; any other name is unknown.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "bridge/transport/plugin_store.h"

namespace kestrona::commands {

[[nodiscard]] transport::CommandHandler unavailable_commands(std::initializer_list<std::string_view> commands,
                                                             std::string message);

}  // namespace kestrona::commands
