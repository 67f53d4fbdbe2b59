// Feeds arbitrary texts to the parser of posted bridge messages, and the failure text (or the
// parsed command) to the scripts the page would receive.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/transport/callback_script.h"
#include "bridge/transport/post_message_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrona::transport;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto posted = parse_post_message("https://app.kestrona.test/login", text);
    if (!posted) {
        (void)console_error_script(posted.error());
        return 0;
    }
    (void)run_callback_script(posted->request.error,
                              callback_value_expression("\"Command " + posted->request.command + " not found\""));
    return 0;
}
