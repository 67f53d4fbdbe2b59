#include "bridge/commands/path/path_commands.h"

#include <glib.h>

#include <utility>
#include <vector>

#include "bridge/commands/path/base_directory.h"
#include "bridge/commands/path/posix_path.h"
#include "bridge/commands/support/command_result.h"
#include "bridge/transport/request_body_args.h"

namespace kestrona::commands {
namespace {

using json = nlohmann::json;
using transport::RequestBody;

// Stops at the first element that is not a string, so a partly decoded list is never returned. The
// message names the JSON type found: 5 gives "invalid type: number, expected a sequence".
std::expected<std::vector<std::string>, std::string> decode_string_list(const json& value) {
    if (!value.is_array()) {
        return std::unexpected("invalid type: " + std::string(value.type_name()) + ", expected a sequence");
    }
    std::vector<std::string> texts;
    texts.reserve(value.size());
    for (const json& item : value) {
        auto text = transport::decode_string(item);
        if (!text) return std::unexpected(text.error());
        texts.push_back(std::move(*text));
    }
    return texts;
}

std::expected<std::vector<std::string>, std::string> paths_arg(const RequestBody& body, std::string_view command) {
    auto value = transport::required_arg(body, command, "paths");
    if (!value) return std::unexpected(value.error());
    // The first star unwraps the expected, the second reaches the JSON value it refers to.
    auto texts = decode_string_list(**value);
    if (!texts) return std::unexpected(transport::invalid_args_message("paths", command, texts.error()));
    return texts;
}

CommandResult as_result(std::expected<std::string, std::string> text) {
    if (!text) return std::unexpected(std::move(text.error()));
    return json(std::move(*text));
}

// Runs `compute` on the "path" argument.
template <class Compute>
CommandResult with_path(const RequestBody& body, std::string_view command, Compute compute) {
    auto path = transport::string_arg(body, command, "path");
    if (!path) return std::unexpected(std::move(path.error()));
    return compute(*path);
}

std::expected<std::string, std::string> working_directory() {
    // GLib allocates this buffer; g_autofree releases it on return, after the text has been copied
    // into the std::string.
    g_autofree char* directory = g_get_current_dir();
    if (directory == nullptr) return std::unexpected(std::string(kUnknownPath));
    return std::string(directory);
}

CommandResult resolve_directory(const RequestBody& body, std::string_view identifier) {
    constexpr std::string_view kCommand = "resolve_directory";
    auto number = transport::u32_arg(body, kCommand, "directory");
    if (!number) return std::unexpected(std::move(number.error()));
    const auto directory = base_directory_from_number(*number);
    if (!directory) {
        return std::unexpected(transport::invalid_args_message(
            "directory", kCommand,
            "invalid value: integer `" + std::to_string(*number) + "`, expected a base directory from 1 to 23"));
    }
    // The path is decoded before the folder is looked up, so a malformed argument is reported even
    // when the folder cannot be found.
    auto inside = transport::optional_string_arg(body, kCommand, "path");
    if (!inside) return std::unexpected(std::move(inside.error()));

    auto base = base_directory_path(*directory, identifier);
    if (!base) return std::unexpected(std::move(base.error()));
    if (!*inside || (*inside)->empty()) return json(posix_path::normalize(*base));

    // The answer names a place inside the folder; a path that leaves it names something else.
    const std::string relative = posix_path::normalize(**inside);
    // Normalising first moves any surplus ".." to the front, so testing the start is enough:
    // "a/../../b" becomes "../b" and is refused, while "a/../b" becomes "b" and passes. Comparing
    // with "../" rather than ".." still admits a name such as "..notes". An absolute path must be
    // refused here because `join` would drop the base and start over from it.
    if (posix_path::is_absolute(relative) || relative == ".." || relative.starts_with("../")) {
        return std::unexpected(std::string("the path must stay inside the base directory"));
    }
    const std::vector<std::string> parts{*base, relative};
    return json(posix_path::join(parts));
}

// An empty optional means the command name is unknown; a known command that fails returns a filled
// optional holding the error. The caller relies on that difference.
std::optional<CommandResult> run(std::string_view identifier, std::string_view command, const RequestBody& body) {
    if (command == "basename") {
        return with_path(body, command, [&](const std::string& path) -> CommandResult {
            auto suffix = transport::optional_string_arg(body, command, "ext");
            if (!suffix) return std::unexpected(std::move(suffix.error()));
            return as_result(posix_path::basename(path, *suffix));
        });
    }
    if (command == "dirname") {
        return with_path(body, command, [](const std::string& path) { return as_result(posix_path::dirname(path)); });
    }
    if (command == "extname") {
        return with_path(body, command, [](const std::string& path) { return as_result(posix_path::extname(path)); });
    }
    if (command == "normalize") {
        return with_path(body, command, [](const std::string& path) { return CommandResult(posix_path::normalize(path)); });
    }
    if (command == "is_absolute") {
        return with_path(body, command, [](const std::string& path) { return CommandResult(posix_path::is_absolute(path)); });
    }
    if (command == "join") {
        auto paths = paths_arg(body, command);
        if (!paths) return std::unexpected(std::move(paths.error()));
        return json(posix_path::join(*paths));
    }
    if (command == "resolve") {
        auto paths = paths_arg(body, command);
        if (!paths) return std::unexpected(std::move(paths.error()));
        // Read afresh on every call, and required even when an absolute entry in `paths` would
        // later replace it.
        auto base = working_directory();
        if (!base) return std::unexpected(std::move(base.error()));
        return json(posix_path::resolve(*base, *paths));
    }
    if (command == "resolve_directory") return resolve_directory(body, identifier);
    return std::nullopt;
}

}  // namespace

void install_path_commands(transport::PluginStore& plugins, std::string identifier) {
    plugins.add("path", [identifier = std::move(identifier)](
                            const std::shared_ptr<events::PageHost>&, std::string_view command,
                            const RequestBody& body, const transport::HeaderMap&, transport::ReplyHandle reply,
                            std::span<const access::CommandRule>) {
        // Returning false leaves `reply` untouched for a name `run` does not know. A failed
        // command still returns true, because its error has been sent as the answer.
        auto result = run(identifier, command, body);
        if (!result) return false;
        answer(reply, std::move(*result));
        return true;
    });
}

}  // namespace kestrona::commands
