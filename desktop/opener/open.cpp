#include "desktop/opener/open.h"

#include "desktop/opener/detached_spawn.h"
#include "desktop/opener/launchers.h"
#include "platform/glib/thread_handover.h"

#include <memory>
#include <utility>

namespace kestrona::opener {

std::expected<void, std::string> open(const std::string& target, const std::optional<std::string>& program) {
    if (program) return spawn_detached({*program, target});

    std::expected<void, std::string> last = std::unexpected("no launcher to try");
    for (const auto& candidate : default_handler_candidates(target, system_facts())) {
        last = spawn_detached(candidate);
        // The first launcher that starts ends the search; otherwise the error of the last one
        // tried is returned.
        if (last) return last;
    }
    return last;
}

void open_in_background(std::string target, OpenDone done) {
    // Stays the failure when the open ends in an exception instead of an outcome.
    auto outcome =
        std::make_shared<std::expected<void, std::string>>(std::unexpected(std::string("the open operation failed")));
    glib::run_on_worker([target = std::move(target), outcome] { *outcome = open(target); },
                        [outcome, done = std::move(done)] {
                            if (done) done(std::move(*outcome));
                        });
}

// Compares exactly: "HTTP" or "http:" is refused.
bool is_openable_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

}  // namespace kestrona::opener
