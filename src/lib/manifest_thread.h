// Builds the manifest on a thread of its own with an explicit 8 MiB stack, so the size does not
// depend on the main thread's stack or on the environment.
#pragma once

#include "src/manifest/shell_manifest.h"

#include <memory>

namespace kestrona::shell {

inline constexpr std::size_t manifest_builder_stack_size = 8 * 1024 * 1024;

// Returns the built manifest; every failure is fatal.
[[nodiscard]] std::shared_ptr<const manifest::ShellManifest> build_manifest_on_helper_thread();

}  // namespace kestrona::shell
