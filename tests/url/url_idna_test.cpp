// International domain names: the UTS #46 rules that URL hosts follow, case tables per rule, the
// all-ASCII hosts that are only lower-cased, and the characters newer than the system's ICU.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include "platform/url/domain_to_ascii.h"
#include "platform/url/host_parser.h"
#include "platform/url/url.h"
#include "platform/url/uts46.h"
#include "platform/url/uts46_newer_unicode.h"

namespace {

namespace url = kestrona::url;
namespace detail = kestrona::url::detail;

struct Valid {
    std::string input;
    std::string expected;
    const char* why;
};

void expect_hosts(const std::vector<Valid>& cases) {
    for (const auto& test : cases) {
        const auto host = url::parse_host(test.input, false);
        ASSERT_TRUE(host) << test.why << ": " << test.input << ": " << host.error().message;
        EXPECT_EQ(*host, test.expected) << test.why << ": " << test.input;
    }
}

struct Invalid {
    std::string input;
    const char* why;
};

void expect_refused(const std::vector<Invalid>& cases) {
    for (const auto& test : cases) {
        const auto host = url::parse_host(test.input, false);
        EXPECT_FALSE(host) << test.why << ": " << test.input << " gave " << host.value_or("");
    }
}

std::string utf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// Each class of host that a stricter rule set (IDNA2008 on older tables, with work-arounds per
// label) got wrong.
TEST(UrlIdna, AcceptsWhatTheStricterRulesRefused) {
    const std::string a10(10, 'a');
    const std::string a46(46, 'a');
    expect_hosts({
        // Forbidden code points are looked for after mapping and normalisation.
        {"<\xCC\xB8", "xn--gdh", "'<' and U+0338 compose to U+226E"},
        {">\xCC\xB8.example", "xn--hdh.example", "'>' and U+0338 compose to U+226F"},
        {"=\xCC\xB8", "xn--1ch", "'=' and U+0338 compose to U+2260"},
        // No DNS length limit: the Punycode label is 64 bytes.
        {a10 + "\xC3\xA4" + a46 + ".example", "xn--" + a10 + a46 + "-fxe.example", "long Punycode label"},
        // Hyphens anywhere, also in a label that needs Punycode and holds a symbol.
        {"a\xE2\x80\xA0--", "xn--a---kp0a", "symbol and trailing hyphens"},
        {"-\xC3\xA4-.com", "xn-----via.com", "leading and trailing hyphen"},
        {"ab--\xC3\xA4", "xn--ab---ooa", "hyphens in third and fourth place"},
        // Symbols next to letters and digits in one label.
        {"\xC3\xA4\xE2\x98\x83", "xn--4ca021q", "non-ASCII letter and a symbol"},
        {"1\xE2\x98\x83", "xn--1-1xp", "digit and a symbol"},
        {"\xE2\x98\x83.net", "xn--n3h.net", "symbol alone"},
        {"\xF0\x9F\x92\xA9", "xn--ls8h", "emoji"},
        // Number characters: mapped by compatibility, or valid as they are.
        {"\xE2\x85\xA7", "viii", "ROMAN NUMERAL EIGHT maps to letters"},
        {"\xC2\xBD", "xn--12-c6t", "VULGAR FRACTION ONE HALF maps to 1, FRACTION SLASH, 2"},
        {"\xE3\x80\x87", "xn--w6j", "IDEOGRAPHIC NUMBER ZERO"},
        {"\xE1\x9B\xAE", "xn--cye", "RUNIC ARLAUG SYMBOL, a letter number"},
        {"\xE0\xBC\xAA", "xn--jcd", "TIBETAN DIGIT HALF ONE"},
        // Right-to-left punctuation inside right-to-left labels.
        {"\xD7\x90\xD6\xBE\xD7\x91", "xn--mdb9ae", "HEBREW PUNCTUATION MAQAF"},
        {"\xD7\x90\xD7\x83", "xn--rdbz", "HEBREW PUNCTUATION SOF PASUQ"},
        {"\xD8\xA7\xD8\x9B", "xn--9fbx", "ARABIC SEMICOLON"},
        // Hangul conjoining jamo: valid alone; a leading and a vowel jamo compose to a syllable.
        {"\xE1\x84\x80", "xn--ypd", "HANGUL CHOSEONG KIYEOK"},
        {"\xE1\x86\xA8", "xn--rud", "HANGUL JONGSEONG KIYEOK"},
        {"\xE1\x84\x80\xE1\x85\xA1", "xn--o39a", "jamo composed to U+AC00"},
        // A mapping newer than the older tables (and than ICU 72; see uts46_newer_unicode.h).
        {"\xE1\xBA\x9E.de", "xn--zca.de", "U+1E9E maps to U+00DF, which non-transitional processing keeps"},
    });
}

TEST(UrlIdna, MapsAndNormalisesBeforeEncoding) {
    expect_hosts({
        {"B\xC3\xBC" "cher.Example", "xn--bcher-kva.example", "capitals map to small letters"},
        {"\xEF\xBC\xA7o.com", "go.com", "full-width letters map to ASCII"},
        {"\xEF\xAC\x81x", "fix", "the ligature fi maps to two letters"},
        {"a\xC2\xAD" "b", "ab", "SOFT HYPHEN is ignored"},
        {"fa\xC3\x9F.de", "xn--fa-hia.de", "sharp s is a deviation character, kept"},
        {"\xCF\x82", "xn--3xa", "final sigma is kept"},
        {"e\xCC\x81", "xn--9ca", "NFC composes e and U+0301"},
        {"a\xE3\x80\x82" "b\xC3\xA4", "a.xn--b-0fa", "IDEOGRAPHIC FULL STOP separates labels"},
        {"a\xEF\xBC\x8E" "b", "a.b", "FULLWIDTH FULL STOP separates labels"},
        {"a\xEF\xBD\xA1" "b", "a.b", "HALFWIDTH IDEOGRAPHIC FULL STOP separates labels"},
        {"\xC3\xA4..b.", "xn--4ca..b.", "empty labels are no error"},
    });
    expect_refused({
        {"\xEF\xBC\x9C", "FULLWIDTH LESS-THAN SIGN maps to a forbidden code point"},
        {"a\xEF\xBC\x8F" "b", "FULLWIDTH SOLIDUS maps to '/'"},
        {"\xEF\xBC\x85" "41.com", "FULLWIDTH PERCENT SIGN maps to '%'"},
        {"\xC2\xAD", "nothing is left once SOFT HYPHEN is ignored"},
        {"\xEF\xBF\xBD", "REPLACEMENT CHARACTER is disallowed"},
        {"\xE1\x85\x9F", "HANGUL CHOSEONG FILLER is disallowed"},
        {"\xCC\x81" "a", "a label does not begin with a combining mark"},
        {"a\x7F\xC3\xA4", "DELETE is disallowed"},
    });
}

TEST(UrlIdna, AppliesTheBidiAndJoinerRules) {
    expect_hosts({
        {"\xD7\x90\xD7\x91", "xn--4dbc", "a right-to-left label"},
        {"\xD7\x90" "1", "xn--1-zhc", "a European digit may end a right-to-left label"},
        {"\xD8\xA7\xD9\xA1", "xn--mgb0j", "Arabic letter and Arabic-Indic digit"},
        {"b.\xD7\x90", "b.xn--4db", "left-to-right and right-to-left labels side by side"},
        {"\xE0\xA4\x95\xE0\xA5\x8D\xE2\x80\x8C\xE0\xA4\xB7", "xn--11b2ezcs70k", "ZERO WIDTH NON-JOINER after a virama"},
        {"\xD8\xA8\xE2\x80\x8C\xD8\xA8", "xn--ngba799q", "ZERO WIDTH NON-JOINER between dual-joining letters"},
    });
    expect_refused({
        {"\xD7\x90" "a", "a right-to-left label does not hold a left-to-right letter"},
        {"0a.\xD7\x90", "in a right-to-left name, a label does not begin with a digit"},
        {"\xD8\xA7\xD9\xA1\xDB\xB1", "Arabic-Indic and extended Arabic-Indic digits do not mix"},
        {"a\xE2\x80\x8C" "b", "ZERO WIDTH NON-JOINER without a virama or joining letters"},
        {"\xE2\x80\x8D" "a", "ZERO WIDTH JOINER without a virama"},
        {"a\xE2\x80\x8D.com", "ZERO WIDTH JOINER at the end of a label"},
        {"\xD9\x84\xD8\xA7\xE2\x80\x8C\xD8\xA8", "ZERO WIDTH NON-JOINER after a right-joining letter"},
        {"\xF0\x9F\x92\xA9.123", "the name ends in a number but is no IPv4 address"},
    });
}

// An all-ASCII host is only lower-cased: its "xn--" labels are kept whether or not they are
// valid Punycode, as the web engine keeps them. The checks of every host still apply.
TEST(UrlIdna, KeepsXnLabelsOfAsciiHosts) {
    expect_hosts({
        {"xn--bcher-kva.example", "xn--bcher-kva.example", "valid Punycode stays as it is"},
        {"XN--BCHER-KVA.Example", "xn--bcher-kva.example", "the prefix and Punycode are lower-cased"},
        {"a.Xn--ls8h.", "a.xn--ls8h.", "a later label, and a trailing dot"},
        {"xn--zca", "xn--zca", "a deviation character inside Punycode"},
        {"xn--ab---ooa", "xn--ab---ooa", "decodes to a label with hyphens in third and fourth place"},
        {"xn--a", "xn--a", "would decode to a disallowed code point"},
        {"XN--A", "xn--a", "the same, lower-cased"},
        {"xn--", "xn--", "would decode to nothing"},
        {"xn--a-", "xn--a-", "would decode to ASCII only"},
        {"xn---", "xn---", "Punycode without code points"},
        {"xn--zca.xn--a", "xn--zca.xn--a", "a valid and an invalid label side by side"},
        {"a.xn--pokxncvks", "a.xn--pokxncvks", "would decode to characters that are not in mapped form"},
        {"10.0.0.XN--pokxncvks", "10.0.0.xn--pokxncvks", "a name of numbers that ends in an \"xn--\" label"},
        {"xn--1ug.example", "xn--1ug.example", "would decode to a joiner out of context"},
        {"xn--zn7c.com", "xn--zn7c.com", "would decode to REPLACEMENT CHARACTER, which is disallowed"},
        {"a.b.xn--c-bcb.d", "a.b.xn--c-bcb.d", "would decode to a label that begins with a combining mark"},
        {"xn--xn---epa", "xn--xn---epa", "would decode to a label that itself begins with \"xn--\""},
        {"xn--7ba", "xn--7ba", "would decode to a capital letter"},
        {"xn--e-xbb", "xn--e-xbb", "would decode to text that is not in NFC"},
        {"xn--a-zhc", "xn--a-zhc", "would decode to a label that breaks the Bidi rules"},
        {"xn--%41", "xn--a", "percent-decoded, then lower-cased"},
    });
    expect_refused({
        {"xn--a<b", "a forbidden domain code point"},
        {"xn--a%25", "a percent sign once decoded"},
        {"xn--a\x7F", "DELETE is a forbidden domain code point"},
        {"xn--a.123", "ends in a number but is no IPv4 address"},
        {"xn--a.0x", "ends in a hexadecimal number but is no IPv4 address"},
    });
}

// A host that is not all ASCII goes through UTS #46 whole, so its "xn--" labels are validated,
// those written in ASCII as well as those that mapping produces.
TEST(UrlIdna, ValidatesXnLabelsOfOtherHosts) {
    expect_hosts({
        {"xn--4ca.\xC3\xA4", "xn--4ca.xn--4ca", "Punycode and Unicode in one name"},
        {"XN--BCHER-KVA.\xC3\xA4", "xn--bcher-kva.xn--4ca", "valid Punycode beside Unicode"},
    });
    expect_refused({
        {"xn--a.\xC3\xA4", "decodes to a disallowed code point"},
        {"xn--.\xC3\xA4", "decodes to nothing"},
        {"xn--a-.\xC3\xA4", "decodes to ASCII only"},
        {"a.xn--pokxncvks.\xC3\xA4", "decodes to characters that are not in mapped form"},
        {"xn--xn---epa.\xC3\xA4", "decodes to a label that itself begins with \"xn--\""},
        {"xn--7ba.\xC3\xA4", "decodes to a capital letter, which is not in mapped form"},
        {"xn--e-xbb.\xC3\xA4", "decodes to text that is not in NFC"},
        {"xn--xn--\xC3\xA4", "Punycode holds non-ASCII"},
        {"\xEF\xBD\x98\xEF\xBD\x8E--a", "full-width letters map to an \"xn--\" label that is no Punycode"},
        {"xn--a.%C3%A4", "the same once percent-decoded"},
    });
}

// What UTS #46 would give the hosts that are now only lower-cased. Without an "xn--" label it is
// the same, refusals included: for every ASCII character inside a label, at the edges of labels,
// and in the shapes that involve the rules URLs turn off. With "xn--" labels it is the same
// wherever UTS #46 accepts them; it refuses the others, which lower-casing keeps.
std::expected<std::string, url::UrlError> through_uts46(const std::string& input) {
    const auto full = detail::uts46_to_ascii(input);
    if (!full || full->text.empty()) return std::unexpected(url::UrlError{});
    for (const char c : full->text) {
        if (detail::is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return std::unexpected(url::UrlError{});
    }
    return full->text;
}

TEST(UrlIdna, AsciiLowerCasingAgreesWithUts46WhereUts46Accepts) {
    std::vector<std::string> inputs = {
        "EXAMPLE.com", "a..b", ".", "a.", ".a", "-a-.b", "ab--c", "1a.b", "xn-a.b", "axn--b.c", "a.xn-",
        std::string(300, 'a') + ".Test", "a_b", "a.b.c.d.e.f",
    };
    for (int c = 0x00; c < 0x80; ++c) {
        inputs.push_back(std::string("a").append(1, static_cast<char>(c)).append("B"));
        inputs.push_back(std::string(1, static_cast<char>(c)));
    }
    for (const auto& input : inputs) {
        const auto lowered = detail::domain_to_ascii(input);
        const auto expected = through_uts46(input);
        ASSERT_EQ(lowered.has_value(), expected.has_value()) << "input of " << input.size() << " bytes: " << input;
        if (lowered) {
            EXPECT_EQ(*lowered, *expected) << input;
        }
    }
    for (const char* input : {"XN--BCHER-KVA.Example", "a.Xn--ls8h.", "xn--zca", "xn--ab---ooa", "xn--4ca.B"}) {
        const auto lowered = detail::domain_to_ascii(input);
        const auto expected = through_uts46(input);
        ASSERT_TRUE(lowered && expected) << input;
        EXPECT_EQ(*lowered, *expected) << input;
    }
}

// What the system's ICU gives for the characters of newer Unicode versions, stated per version:
// on an ICU that predates a change, a host with the character is refused; once the ICU knows it,
// it is accepted (the exact form then is ICU's).
TEST(UrlIdna, CharactersNewerThanTheSystemIcu) {
    UVersionInfo version;
    u_getUnicodeVersion(version);
    const auto icu_has = [&](detail::UnicodeVersion v) {
        return version[0] > v.major || (version[0] == v.major && version[1] >= v.minor);
    };
    int refused = 0;
    for (const auto& range : detail::uts46_newer_code_points) {
        const char32_t middle = range.first + (range.last - range.first) / 2;
        for (const char32_t cp : {range.first, middle, range.last}) {
            const std::string host = std::string("a").append(utf8(cp)).append(".test");
            if (icu_has(range.assigned_in)) continue;
            EXPECT_FALSE(url::parse_host(host, false)) << std::hex << "U+" << static_cast<unsigned>(cp);
            ++refused;
        }
    }
    if (version[0] == 15 && version[1] == 0) {
        EXPECT_EQ(refused, 270);  // ICU 72: every range
    }
    // The mappings are applied here whatever the ICU.
    for (const auto& mapping : detail::uts46_newer_mappings) {
        const auto mapped = url::parse_host(std::string(mapping.from), false);
        const auto target = url::parse_host(std::string(mapping.to), false);
        ASSERT_TRUE(mapped && target) << mapping.change;
        EXPECT_EQ(*mapped, *target) << mapping.change;
    }
}

}  // namespace
