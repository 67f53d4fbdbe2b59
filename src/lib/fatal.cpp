#include "src/lib/fatal.h"

#include <cstdio>
#include <unistd.h>

namespace kestrona::shell {

void fail_fatally(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    // Nothing is cleaned up: the failure happens before anything worth saving exists.
    _exit(fatal_exit_status);
}

}  // namespace kestrona::shell
