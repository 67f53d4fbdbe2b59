// Errors of the registration operations: a text that a page command would pass on as is.
#pragma once

#include <expected>
#include <string>

namespace kestrona::deep_link {

struct RegistrationError {
    std::string message;
};

using RegistrationResult = std::expected<void, RegistrationError>;

}  // namespace kestrona::deep_link
