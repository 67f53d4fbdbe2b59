// Assembles the application: the ordered plug-in list and the one-shot setup step.
#pragma once

#include "src/lib/plugin.h"

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrona::shell {

using SetupStep = std::function<std::expected<void, std::string>(App&)>;

class ApplicationBuilder {
public:
    // Appends the plug-in, first removing one already registered under the same name.
    ApplicationBuilder& plugin(Plugin plugin);
    ApplicationBuilder& setup(SetupStep step);

    [[nodiscard]] const std::vector<Plugin>& plugins() const { return plugins_; }

    // Builds the manifest, starts the desktop runtime and runs the event loop; ends the process
    // with status 0 when the last window closes, or 101 on a fatal start-up failure.
    [[noreturn]] void run(int argc, char** argv);

private:
    std::vector<Plugin> plugins_;
    std::optional<SetupStep> setup_;
};

}  // namespace kestrona::shell
