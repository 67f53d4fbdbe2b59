// Which desktop programs can open an address or a file, tried in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrona::opener {

struct SystemFacts {
    bool wsl = false;        // running under the Windows Subsystem for Linux
    bool container = false;  // inside a container, where the Windows side is out of reach
};

// Worked out once per process, on first use, safely from any thread.
[[nodiscard]] const SystemFacts& system_facts();

// Pure decisions on the texts read from /proc, kept apart so they can be tested.
[[nodiscard]] bool mentions_microsoft(std::string_view text);
[[nodiscard]] bool mentions_docker(std::string_view text);

// The target as the Windows side sees it: an absolute path relative to the working directory,
// anything else unchanged.
[[nodiscard]] std::string wsl_form(const std::string& target, const std::string& working_directory);

// The launch candidates for opening the target with the desktop's default handler.
[[nodiscard]] std::vector<std::vector<std::string>> default_handler_candidates(const std::string& target,
                                                                               const SystemFacts& facts);

}  // namespace kestrona::opener
