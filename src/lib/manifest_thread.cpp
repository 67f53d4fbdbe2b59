/*
 * Runs build_manifest on a helper pthread and waits for it, so the caller gets a finished manifest
 * or the process ends with status 101. The thread writes its outcome straight into a BuildResult
 * on the caller's stack, and the join orders that write before the read.
 */
#include "src/lib/manifest_thread.h"

#include "src/config.h"
#include "src/lib/fatal.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace kestrona::shell {
namespace {

using BuildResult = std::expected<std::shared_ptr<const manifest::ShellManifest>, std::string>;

void* build(void* result) {
    // The kernel keeps 15 characters of a thread name: "manifest builde" is what tools show.
    pthread_setname_np(pthread_self(), std::string("manifest builder").substr(0, 15).c_str());
    *static_cast<BuildResult*>(result) = manifest::build_manifest(config::app_host);
    return nullptr;
}

}  // namespace

std::shared_ptr<const manifest::ShellManifest> build_manifest_on_helper_thread() {
    // The thread holds a pointer to this local, so the function must not read it or return before
    // the join.
    BuildResult result = std::unexpected(std::string("the manifest builder did not run"));
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, manifest_builder_stack_size);
    pthread_t thread;
    const int error = pthread_create(&thread, &attributes, build, &result);
    pthread_attr_destroy(&attributes);
    // pthread_create returns its error number rather than setting errno, so strerror takes the
    // returned value.
    if (error != 0) fail_fatally(std::string("unable to create thread with 8MiB stack: ") + std::strerror(error));
    pthread_join(thread, nullptr);

    if (!result) {
        std::fprintf(stderr, "manifest builder failed: %s\n", result.error().c_str());
        fail_fatally("the generated manifest failed during its creation");
    }
    return std::move(*result);
}

}  // namespace kestrona::shell
