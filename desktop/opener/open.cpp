#include "desktop/opener/open.h"

#include "desktop/opener/detached_spawn.h"
#include "desktop/opener/launchers.h"

namespace kestrona::opener {

std::expected<void, std::string> open(const std::string& target, const std::optional<std::string>& program) {
    if (program) return spawn_detached({*program, target});

    std::expected<void, std::string> last = std::unexpected("no launcher to try");
    for (const auto& candidate : default_handler_candidates(target, system_facts())) {
        last = spawn_detached(candidate);
        if (last) return last;
    }
    return last;
}

bool is_openable_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

}  // namespace kestrona::opener
