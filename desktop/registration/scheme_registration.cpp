/*
 * Registers schemes synchronously: the handler entry is written first and the programs then run
 * one by one on the names it returned, so a failed write starts none of them.
 */
#include "desktop/registration/scheme_registration.h"

#include "desktop/registration/desktop_programs.h"
#include "desktop/registration/handler_file.h"

namespace kestrona::deep_link {

RegistrationResult register_scheme(const DeepLinkState& state, std::string_view scheme) {
    auto handler = write_handler_file(state.entry_name(), scheme);
    if (!handler) return std::unexpected(handler.error());
    for (const auto& program : registration_programs(*handler)) {
        if (auto ran = run_program(program); !ran) return ran;
    }
    return {};
}

RegistrationResult register_all_schemes(const DeepLinkState& state) {
    const auto& settings = state.settings();
    if (!settings) return {};
    for (const auto& scheme : settings->desktop_schemes) {
        // Nothing is rolled back: schemes registered before the failing one stay registered.
        if (auto registered = register_scheme(state, scheme); !registered) return registered;
    }
    return {};
}

}  // namespace kestrona::deep_link
