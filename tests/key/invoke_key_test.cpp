/*
 * Draws fresh invoke keys and checks their form and variety: twenty characters of the Z85
 * alphabet, sixteen bytes once decoded, and no repeat within eight draws.
 */
#include "platform/key/invoke_key.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "platform/key/z85.h"

namespace kestrona::key {
namespace {

constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

TEST(InvokeKey, IsTwentyCharactersOfTheZ85Alphabet) {
    const auto key = generate_invoke_key();
    ASSERT_TRUE(key.has_value()) << key.error();
    EXPECT_EQ(key->size(), kInvokeKeyLength);
    EXPECT_EQ(key->find_first_not_of(kZ85Alphabet), std::string::npos) << *key;
}

TEST(InvokeKey, DecodesToSixteenBytes) {
    const auto key = generate_invoke_key();
    ASSERT_TRUE(key.has_value()) << key.error();
    // Z85 turns five characters into four bytes, so twenty characters make four groups and 4 * 4 =
    // 16 bytes.
    const auto bytes = z85_decode(*key);
    ASSERT_TRUE(bytes.has_value()) << bytes.error();
    EXPECT_EQ(bytes->size(), kInvokeKeyBytes);
}

TEST(InvokeKey, DiffersBetweenDraws) {
    // 128 random bits: a repeat among a few draws means the source is not random at all.
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        const auto key = generate_invoke_key();
        ASSERT_TRUE(key.has_value()) << key.error();
        // The set keeps equal keys once, so one repeat leaves seven entries and fails the count.
        seen.insert(*key);
    }
    EXPECT_EQ(seen.size(), 8u);
}

}  // namespace
}  // namespace kestrona::key
