/*
 * Answers whether this executable handles a scheme by deriving the handler file name from the
 * executable's path and searching for it in what xdg-mime prints.
 */
#include "desktop/registration/scheme_query.h"

#include "desktop/registration/desktop_programs.h"
#include "desktop/registration/executable_identity.h"
#include "desktop/registration/handler_entry.h"

namespace kestrona::deep_link {

std::expected<bool, RegistrationError> is_scheme_registered(std::string_view scheme) {
    auto executable = current_executable_path();
    if (!executable) return std::unexpected(executable.error());
    const auto file_name = handler_file_name(*executable);
    auto output = run_program_for_output({"xdg-mime", "query", "default", scheme_mime_type(scheme)});
    if (!output) return std::unexpected(output.error());
    // Empty output holds no file name, so it gives false and not an error.
    return output->find(file_name) != std::string::npos;
}

}  // namespace kestrona::deep_link
