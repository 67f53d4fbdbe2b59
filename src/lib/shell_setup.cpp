#include "src/lib/shell_setup.h"

#include "src/window/main_window.h"

namespace kestrona::shell {

std::expected<void, std::string> shell_setup(App& app) {
    if (auto created = window::create_main_window(app); !created) return created;
    return {};
}

}  // namespace kestrona::shell
