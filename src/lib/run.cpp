#include "src/lib/run.h"

#include "src/lib/application_builder.h"
#include "src/lib/shell_setup.h"

namespace kestrona::shell {

void run(int argc, char** argv) {
    ApplicationBuilder builder;
    builder.plugin({.name = "opener", .initialise = [](App&) -> std::expected<void, std::string> { return {}; }})
        .plugin({.name = "deep-link", .initialise = [](App&) -> std::expected<void, std::string> { return {}; }})
        .setup(shell_setup);
    builder.run(argc, argv);
}

}  // namespace kestrona::shell
