// The error value every step of pattern compilation returns instead of throwing.
#pragma once

#include <string>

namespace kestrona::urlpattern {

struct PatternError {
    std::string message;
};

}  // namespace kestrona::urlpattern
