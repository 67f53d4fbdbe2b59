#include "platform/key/key_compare.h"

#include <cstddef>

namespace kestrona::key {

bool keys_equal(std::string_view expected, std::string_view presented) noexcept {
    // The accumulator is volatile so that the optimiser cannot turn the loop back into an
    // early-exit comparison.
    volatile unsigned char difference = expected.size() != presented.size() ? 1 : 0;
    const std::size_t expected_size = expected.size();
    for (std::size_t i = 0; i < presented.size(); ++i) {
        // Reading the expected key cyclically keeps the memory access pattern independent of
        // where a mismatch lies; the length check above already decided unequal lengths.
        const unsigned char want =
            expected_size == 0 ? 0 : static_cast<unsigned char>(expected[i % expected_size]);
        difference = difference | static_cast<unsigned char>(want ^ static_cast<unsigned char>(presented[i]));
    }
    return difference == 0;
}

}  // namespace kestrona::key
