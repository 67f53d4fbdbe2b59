// Plug-ins: named pieces that are initialised in order before the event loop starts.
#pragma once

#include <expected>
#include <functional>
#include <string>

namespace kestrona::shell {

class App;

struct Plugin {
    std::string name;
    // Runs on the main thread during start-up; an error is fatal.
    std::function<std::expected<void, std::string>(App&)> initialise;
};

}  // namespace kestrona::shell
