// Showing files in the desktop's file manager: asked over the session bus, with the folder opened
// by the desktop's default handler where no file manager answers.
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrona::file_manager {

// The open operation as the opener commands use it: a target and an optional program.
using OpenFunction = std::function<std::expected<void, std::string>(const std::string& target,
                                                                    const std::optional<std::string>& program)>;

// Asks the file manager on the session bus (org.freedesktop.FileManager1) to show the items.
// Fails when there is no session bus, nobody owns that name, or the call fails; nothing is
// started on the bus's behalf (no activation).
using ShowItemsFunction = std::function<std::expected<void, std::string>(const std::vector<std::string>& uris)>;

[[nodiscard]] std::expected<void, std::string> show_items_over_dbus(const std::vector<std::string>& uris);

// The folders that hold `paths`, each once, in first-seen order.
[[nodiscard]] std::vector<std::string> containing_folders(std::span<const std::string> paths);

// Shows the files: through `show_items` when it succeeds, otherwise by opening each containing
// folder with the desktop's default handler. Every path must be absolute; no paths is an error.
[[nodiscard]] std::expected<void, std::string> reveal_items(std::span<const std::string> paths,
                                                            const ShowItemsFunction& show_items,
                                                            const OpenFunction& open);

// Shows the file at `path` selected in the file manager, or opens its folder; on a worker
// thread, since the file manager's answer can take a while and a bus call blocks. A failure is
// logged as a warning.
void reveal_in_background(std::string path);

}  // namespace kestrona::file_manager
