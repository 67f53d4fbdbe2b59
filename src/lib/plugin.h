// Plug-ins: named pieces that are initialised in order before the event loop starts.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace kestrona::shell {

class App;

struct Plugin {
    std::string name;
    // Runs on the main thread during start-up; an error is fatal.
    std::function<std::expected<void, std::string>(App&)> initialise;
    // Optional. Runs on the main thread, inside the event loop, when a later start of the shell
    // has handed its process arguments (the program name first) over to this running instance.
    std::function<void(App&, const std::vector<std::string>& arguments)> receive_later_start;
};

}  // namespace kestrona::shell
