// Fatal start-up failures: one message on standard error and exit status 101.
#pragma once

#include <string_view>

namespace kestrona::shell {

inline constexpr int fatal_exit_status = 101;

[[noreturn]] void fail_fatally(std::string_view message);

}  // namespace kestrona::shell
