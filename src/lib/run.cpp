#include "src/lib/run.h"

#include "platform/i18n/user_language.h"
#include "src/config.h"
#include "src/lib/application_builder.h"
#include "src/lib/plugins.h"
#include "src/lib/shell_setup.h"

namespace kestrona::shell {

void run(int argc, char** argv) {
    // First: every text shown from here on is in the user's language. The fatal messages on
    // standard error stay English (fail_fatally is never given a translated prefix).
    i18n::use_users_language(config::locale_folder, config::locale_folder_from_executable);
    ApplicationBuilder builder;
    builder.plugin(opener_plugin()).plugin(deep_link_plugin()).setup(shell_setup);
    builder.run(argc, argv);
}

}  // namespace kestrona::shell
