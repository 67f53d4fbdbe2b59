// Access to the resource bundle compiled into the executable.
#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>
#include <string_view>

extern "C" GResource* kestrona_get_resource(void);

namespace kestrona::resources {

// The bundle's path prefix; every entry lives below it.
inline constexpr std::string_view bundle_prefix = "/app/kestrona/";

// The bytes of one bundled file ("js/core.js", "icons/window-icon.rgba"), or nothing.
// The bundle lives in read-only memory of the executable, so the bytes are never copied.
GBytes* lookup(std::string_view relative_path);

// The same, as text (the page scripts).
std::optional<std::string> lookup_text(std::string_view relative_path);

}  // namespace kestrona::resources
