// The running instance's reading of a hand-over, over arbitrary serialised values: any process of
// the user's session can send the action any value. Properties: whatever is accepted has the
// hand-over's shape, and writing it again and reading that back gives the same hand-over.
#include "src/instance/hand_over.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The action's parameter is a boxed value of any type, as it arrives from the bus.
    g_autoptr(GBytes) bytes = g_bytes_new(data, size);
    g_autoptr(GVariant) boxed = g_variant_ref_sink(g_variant_new_from_bytes(G_VARIANT_TYPE_VARIANT, bytes, FALSE));
    g_autoptr(GVariant) parameter = g_variant_get_variant(boxed);
    const auto received = kestrona::instance::read_hand_over_parameter(parameter);
    if (!received) return 0;
    check(g_variant_is_of_type(parameter, G_VARIANT_TYPE("(aaya{sv})")));

    g_autoptr(GVariant) written = g_variant_ref_sink(kestrona::instance::hand_over_parameter(*received));
    const auto again = kestrona::instance::read_hand_over_parameter(written);
    check(again.has_value());
    check(again->arguments == received->arguments);
    check(again->activation_token == received->activation_token);
    return 0;
}
