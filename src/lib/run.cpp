/*
 * Registers the opener ahead of the deep-link plug-in, adds the setup step and gives control to
 * the builder for good.
 */
#include "src/lib/run.h"

#include "src/lib/application_builder.h"
#include "src/lib/plugins.h"
#include "src/lib/shell_setup.h"

namespace kestrona::shell {

void run(int argc, char** argv) {
    ApplicationBuilder builder;
    builder.plugin(opener_plugin()).plugin(deep_link_plugin()).setup(shell_setup);
    builder.run(argc, argv);
}

}  // namespace kestrona::shell
