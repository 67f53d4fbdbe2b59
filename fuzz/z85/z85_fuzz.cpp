// Any text the decoder accepts must encode back to exactly itself, and decoding must never
// read outside its input whatever bytes it is given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key/z85.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto bytes = kestrona::key::z85_decode(text);
    if (!bytes) {
        return 0;
    }
    if (bytes->size() != text.size() / 5 * 4) {
        std::abort();
    }
    const auto again = kestrona::key::z85_encode(*bytes);
    if (!again || *again != text) {
        std::abort();
    }
    return 0;
}
