#include "platform/key/key_compare.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrona::key {
namespace {

TEST(KeysEqual, ComparesWholeKeys) {
    struct Case {
        std::string expected;
        std::string presented;
        bool equal;
    };
    const std::string key = "rQ9$x.Lm{k2]vW@a#0Zp";
    const Case cases[] = {
        {key, key, true},
        {key, "sQ9$x.Lm{k2]vW@a#0Zp", false},   // first character differs
        {key, "rQ9$x.Lm{k2]vW@a#0Zq", false},   // last character differs
        {key, "RQ9$X.LM{K2]VW@A#0ZP", false},   // case matters
        {key, key.substr(0, 19), false},        // a prefix of the key
        {key, key + "x", false},                // the key with something appended
        {key, key + key, false},                // the key twice: same content cyclically
        {key, "", false},
        {"", key, false},
        {"", "", true},
        {"abc", std::string("abc\0", 4), false},  // an embedded NUL is a character like any other
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keys_equal(c.expected, c.presented), c.equal)
            << "'" << c.expected << "' vs '" << c.presented << "'";
    }
}

}  // namespace
}  // namespace kestrona::key
