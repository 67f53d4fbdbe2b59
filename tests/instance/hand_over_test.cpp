// What a later start hands over, as it travels: its arguments byte for byte, its activation
// token, and nothing from a sender that does not speak the same shape.
#include "src/instance/hand_over.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrona::instance {
namespace {

// Owns one reference to a GVariant. New variants start with a floating reference, which ref_sink
// takes over, so the single unref in the destructor balances it; a copy would unref twice and is
// therefore deleted.
struct Sunk {
    explicit Sunk(GVariant* value) : value(g_variant_ref_sink(value)) {}
    Sunk(const Sunk&) = delete;
    Sunk& operator=(const Sunk&) = delete;
    ~Sunk() { g_variant_unref(value); }
    GVariant* value;
};

// Packs and unpacks in one step. The variant is released on return, so the tests look at a result
// that has to stand without it.
std::optional<HandOver> round_trip(const HandOver& sent) {
    const Sunk parameter{hand_over_parameter(sent)};
    return read_hand_over_parameter(parameter.value);
}

TEST(HandOver, ArgumentsArriveByteForByte) {
    // Among the rows are bytes that are not UTF-8, which a GVariant string could not carry, and an
    // empty argument, which must remain an element of its own.
    const std::vector<std::vector<std::string>> cases = {
        {"/usr/bin/kestrona", "kestrona://auth/done?code=a%20b+c&state=x%2Fy%3F&empty=#fragment"},
        {"kestrona"},
        {"kestrona", "kestrona://cb?code=abc", "--second"},
        {"kestrona", "--gapplication-service"},
        {"kestrona", "\xff\xfe not text"},
        {"kestrona", ""},
    };
    for (const auto& arguments : cases) {
        const auto received = round_trip({.arguments = arguments, .activation_token = std::nullopt});
        ASSERT_TRUE(received.has_value());
        EXPECT_EQ(received->arguments, arguments);
        EXPECT_FALSE(received->activation_token.has_value());
    }
}

TEST(HandOver, ActivationTokenTravelsWithThem) {
    const auto received = round_trip({.arguments = {"kestrona"}, .activation_token = "token-1234"});
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(received->activation_token, "token-1234");
}

// The byte 0xff is never valid UTF-8. The token is dropped, but the hand-over itself still
// succeeds.
TEST(HandOver, TokenThatIsNotTextIsLeftBehind) {
    const auto received = round_trip({.arguments = {"kestrona"}, .activation_token = "\xff"});
    ASSERT_TRUE(received.has_value());
    EXPECT_FALSE(received->activation_token.has_value());
}

TEST(HandOver, OtherShapesAreRefused) {
    // Differs from the accepted shape only in its first member: an array of strings where an array
    // of byte strings belongs.
    const Sunk strings{g_variant_new_parsed("(['kestrona'], @a{sv} {})")};
    EXPECT_FALSE(read_hand_over_parameter(strings.value).has_value());
    const Sunk text{g_variant_new_string("kestrona://cb?code=abc")};
    EXPECT_FALSE(read_hand_over_parameter(text.value).has_value());
    EXPECT_FALSE(read_hand_over_parameter(nullptr).has_value());
}

TEST(HandOver, ByteStringsWithoutTheirEndOrWithAnInnerZeroAreRefused) {
    // The first array has no closing zero. The second has one, but read as a C string it would
    // stop after "k" and lose the "e".
    const char unterminated[] = {'k', 'e'};
    const char inner_zero[] = {'k', '\0', 'e', '\0'};
    // The sizes, 2 and 4, are taken from the arrays themselves, before the pair turns them into
    // pointers.
    for (const auto& [bytes, size] :
         {std::pair{unterminated, sizeof unterminated}, std::pair{inner_zero, sizeof inner_zero}}) {
        GVariantBuilder arguments;
        g_variant_builder_init(&arguments, G_VARIANT_TYPE("aay"));
        g_variant_builder_add_value(&arguments, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes, size, 1));
        GVariantBuilder extras;
        g_variant_builder_init(&extras, G_VARIANT_TYPE_VARDICT);
        // The outer type is the accepted one, so only the bytes can cause the refusal.
        // g_variant_new consumes both builders, which therefore need no clearing.
        const Sunk parameter{g_variant_new("(aaya{sv})", &arguments, &extras)};
        EXPECT_FALSE(read_hand_over_parameter(parameter.value).has_value());
    }
}

}  // namespace
}  // namespace kestrona::instance
