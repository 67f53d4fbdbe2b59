#include "platform/key/z85.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kestrona::key {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The example published with the encoding itself.
const Bytes kHelloWorldBytes{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};

TEST(Z85, EncodesThePublishedExample) {
    EXPECT_EQ(z85_encode(kHelloWorldBytes), "HelloWorld");
}

TEST(Z85, DecodesThePublishedExample) {
    EXPECT_EQ(z85_decode("HelloWorld"), kHelloWorldBytes);
}

TEST(Z85, GroupBoundaries) {
    struct Case {
        Bytes bytes;
        std::string text;
    };
    const Case cases[] = {
        {{}, ""},
        {{0x00, 0x00, 0x00, 0x00}, "00000"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
        {{0x00, 0x00, 0x00, 0x54}, "0000#"},  // 84: the last letter of the alphabet
        {{0x00, 0x00, 0x00, 0x55}, "00010"},  // 85 carries into the next digit
    };
    for (const auto& c : cases) {
        EXPECT_EQ(z85_encode(c.bytes), c.text) << c.text;
        EXPECT_EQ(z85_decode(c.text), c.bytes) << c.text;
    }
}

TEST(Z85, RoundTripsEveryByteValue) {
    Bytes all(256);
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i] = static_cast<std::uint8_t>(i);
    }
    const auto text = z85_encode(all);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->size(), all.size() / 4 * 5);
    EXPECT_EQ(z85_decode(*text), all);
}

TEST(Z85, RefusesInputThatIsNotWholeGroups) {
    for (std::size_t length : {1u, 2u, 3u, 5u, 7u}) {
        EXPECT_FALSE(z85_encode(Bytes(length, 0x41)).has_value()) << length;
    }
}

TEST(Z85, RefusesBadText) {
    const std::string bad[] = {
        "Hell",             // not a whole group
        "HelloWorld!",      // one character too many
        "Hello Worl",       // space is not in the alphabet
        "Hello\"orld",      // neither is a double quote
        "Hel,o",            // nor a comma
        std::string("Hel\0o", 5),
        "Hell\xC3",         // a non-ASCII byte in a short text
        "He\xC3\xA9lo",     // non-ASCII bytes in a full group
        "%nSc1",            // one above 2^32 - 1
        "#####",            // the largest group value, far above 32 bits
    };
    for (const auto& text : bad) {
        const auto decoded = z85_decode(text);
        EXPECT_FALSE(decoded.has_value()) << text;
        if (!decoded) {
            EXPECT_FALSE(decoded.error().empty());
        }
    }
}

}  // namespace
}  // namespace kestrona::key
