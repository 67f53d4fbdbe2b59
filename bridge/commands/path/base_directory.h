// The user's folders a page may ask for by number, found the XDG way (through GLib).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kestrona::commands {

// The numbers pages send for the folders (the page API's BaseDirectory).
enum class BaseDirectory : std::uint32_t {
    Audio = 1,
    Cache,
    Config,
    Data,
    LocalData,
    Document,
    Download,
    Picture,
    Public,
    Video,
    Resource,
    Temp,
    AppConfig,
    AppData,
    AppLocalData,
    AppCache,
    AppLog,
    Desktop,
    Executable,
    Font,
    Home,
    Runtime,
    Template,
};

[[nodiscard]] std::optional<BaseDirectory> base_directory_from_number(std::uint32_t number);

inline constexpr std::string_view kUnknownPath = "unknown path";
inline constexpr std::string_view kNoResourceDirectory =
    "the shell keeps its resources inside its executable: there is no resource directory";

// The folder's absolute path. The application's own folders are the XDG folders followed by
// `identifier`; its log folder is "logs" inside its data folder. Fails with "unknown path"
// when the desktop does not define the folder (an XDG user folder that is not configured).
[[nodiscard]] std::expected<std::string, std::string> base_directory_path(BaseDirectory directory,
                                                                          std::string_view identifier);

}  // namespace kestrona::commands
