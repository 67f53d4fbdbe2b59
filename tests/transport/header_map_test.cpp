/*
 * Checks three pieces of header handling: which characters names and values may have, how the
 * header map stores and finds entries, and how a media type is split. The map's insert applies the
 * validity rules and reports a bad entry by returning false, so callers learn of it at once.
 * Lookup ignores case but keeps the stored spelling.
 */
#include "bridge/transport/header_map.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/transport/header_validity.h"
#include "bridge/transport/media_type.h"

namespace kestrona::transport::testing {
namespace {

// The same text is put through all three predicates, because they disagree: a space is fine in a
// value but not in a name, and a byte above 0x7f is a valid value but not header text.
struct HeaderCase {
    std::string text;
    bool valid_name;
    bool valid_value;
    bool text_value;
};

TEST(HeaderValidity, NamesAreTokensAndValuesHaveNoControlCharacterButTab) {
    // The text with a null inside is built with its length, 8, since a plain literal would end at
    // the null and test "nul" instead. Tab passes as a value, while line breaks, null and 0x7f
    // fail all three checks.
    const HeaderCase cases[] = {
        {"Bridge-Callback", true, true, true},
        {"x!#$%&'*+-.^_`|~09AZaz", true, true, true},
        {"", false, true, true},
        {"with space", false, true, true},
        {"colon:", false, true, true},
        {"quote\"", false, true, true},
        {"paren(", false, true, true},
        {"slash/", false, true, true},
        {"tab\tinside", false, true, true},
        {"new\nline", false, false, false},
        {"carriage\rreturn", false, false, false},
        {std::string("nul\0byte", 8), false, false, false},
        {"del\x7f", false, false, false},
        {"caf\xc3\xa9", false, true, false},
        {"\xff", false, true, false},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(is_valid_header_name(c.text), c.valid_name);
        EXPECT_EQ(is_valid_header_value(c.text), c.valid_value);
        EXPECT_EQ(is_header_text(c.text), c.text_value);
    }
}

TEST(HeaderMap, NamesIgnoreCaseAndTheLastValueWins) {
    HeaderMap headers;
    EXPECT_TRUE(headers.insert("Content-Type", "text/plain"));
    EXPECT_TRUE(headers.insert("content-type", "application/json"));
    EXPECT_TRUE(headers.insert("Origin", "https://example.test"));
    // Three inserts leave two entries, as the second spelling of Content-Type replaces the value
    // of the first.
    EXPECT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers.get("CONTENT-TYPE"), "application/json");
    EXPECT_EQ(headers.get("origin"), "https://example.test");
    EXPECT_FALSE(headers.get("Bridge-Callback").has_value());
    // The first spelling of a name is kept; only its value changes.
    EXPECT_EQ(headers.begin()->name, "Content-Type");
}

TEST(HeaderMap, InvalidEntriesAreLeftOut) {
    HeaderMap headers;
    // A bad name or a bad value rejects the whole entry and leaves the map unchanged. An empty
    // value is valid and is stored, so the size below is 1.
    EXPECT_FALSE(headers.insert("bad name", "v"));
    EXPECT_FALSE(headers.insert("Good", "line\nbreak"));
    EXPECT_TRUE(headers.insert("Empty", ""));
    EXPECT_EQ(headers.size(), 1u);
    // An empty value is found and returned as "", which differs from the empty optional given for
    // a name that is not there.
    EXPECT_EQ(headers.get("empty"), "");
}

TEST(MediaType, ParsesTypeSubtypeAndParameters) {
    struct Case {
        std::string text;
        std::string essence;  // empty: unparsable
    };
    // The essence is in lower case and without parameters. A lone trailing semicolon is tolerated,
    // but a parameter that lacks its value or closing quote makes the whole text unparsable, as
    // does a comma list.
    const Case cases[] = {
        {"application/json", "application/json"},
        {"Application/JSON", "application/json"},
        {"application/json; charset=utf-8", "application/json"},
        {"application/json;charset=\"utf-8\"", "application/json"},
        {" text/plain ;", "text/plain"},
        {"application/vnd.api+json", "application/vnd.api+json"},
        {"", ""},
        {"json", ""},
        {"application/", ""},
        {"/json", ""},
        {"application/json; charset", ""},
        {"application/json; charset=", ""},
        {"application/json; charset=\"open", ""},
        {"application/json extra", ""},
        {"text/plain, text/html", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto media = parse_media_type(c.text);
        if (c.essence.empty()) {
            EXPECT_FALSE(media.has_value());
        } else {
            // Stops the test before the value is read. The error text is evaluated only if the
            // assertion fails, so error() is not called on a success.
            ASSERT_TRUE(media.has_value()) << media.error();
            EXPECT_EQ(media->essence(), c.essence);
        }
    }
}

}  // namespace
}  // namespace kestrona::transport::testing
