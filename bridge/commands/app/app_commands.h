// The "app" plug-in: the application's name, version and identifier, the bridge's version, how
// the program was packaged, and whether it can open more windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/transport/plugin_store.h"

namespace kestrona::commands {

// The version of the page bridge (its commands, events and page API), which pages may compare
// independently of the application's own version.
inline constexpr std::string_view kBridgeVersion = "1.0.0";

inline constexpr std::string_view kAppEventsUnavailable = "the app plug-in has no events to listen to in this shell";

struct AppFacts {
    std::string name;        // "Kestrona"
    std::string version;     // "2.3.2"
    std::string identifier;  // "app.kestrona.desktop"
    std::string bridge_version = std::string(kBridgeVersion);
    // How the running program was installed ("deb", "rpm", "appimage"...), or nothing for a
    // program that was built and run in place; the page sees null then.
    std::optional<std::string> bundle_type{};
};

// Answers at once, on the thread that dispatches. "supports_multiple_windows" is false: the
// shell shows one window. "register_listener" and "remove_listener" check their arguments and
// then fail, since the plug-in emits no events.
void install_app_commands(transport::PluginStore& plugins, AppFacts facts);

}  // namespace kestrona::commands
