// The conformance table: every case of urltestdata.json is parsed (against its base, if any) and
// compared with the expected components, or expected to fail.
#include <fstream>
#include <iostream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/url/url.h"

namespace {

using kestrona::url::Url;

// A URL without an explicit port gives an empty string, the form in which the table states it;
// 8080 gives "8080".
std::string port_text(const Url& url) { return url.port() ? std::to_string(*url.port()) : std::string{}; }

// The mismatches of one case, as readable text; empty when the case passes.
std::string check_case(const nlohmann::json& test) {
    const std::string input = test.at("input").get<std::string>();
    const bool expect_failure = test.value("failure", false);
    // Holds a default Url until one of the two branches below assigns the real result.
    std::expected<Url, kestrona::url::UrlError> parsed;
    // A base that is null counts as no base, just like a missing one.
    if (test.contains("base") && test.at("base").is_string()) {
        parsed = kestrona::url::parse(input, test.at("base").get<std::string>());
    } else {
        parsed = kestrona::url::parse(input);
    }
    // Leaves before the comparisons, since a case that must fail has no components to compare. The
    // next line does the same for an unwanted failure, so parsed can be dereferenced from there
    // on.
    if (expect_failure) return parsed ? "expected failure, got " + parsed->href() : std::string{};
    if (!parsed) return "unexpected failure: " + parsed.error().message;

    std::string problems;
    auto compare = [&](const char* field, const std::string& actual) {
        // A component that the case does not state is left unchecked instead of being reported.
        if (!test.contains(field)) return;
        const std::string expected = test.at(field).get<std::string>();
        if (actual != expected) problems += std::string(field) + ": got \"" + actual + "\", want \"" + expected + "\"; ";
    };
    compare("href", parsed->href());
    compare("protocol", parsed->protocol());
    compare("username", parsed->username());
    compare("password", parsed->password());
    // In the table "host" includes the port and "hostname" does not, hence the two different
    // accessors.
    compare("host", parsed->host_with_port());
    compare("hostname", parsed->hostname());
    compare("port", port_text(*parsed));
    compare("pathname", parsed->pathname());
    compare("search", parsed->search());
    compare("hash", parsed->hash());
    compare("origin", parsed->origin());
    // The serialisation must read back as itself.
    const auto again = kestrona::url::parse(parsed->href());
    // The serialised form is absolute, so it is parsed without the base even if the case had one.
    if (!again) {
        problems += "serialisation does not parse again: " + again.error().message;
    } else if (again->href() != parsed->href()) {
        problems += "serialisation changes when parsed again: " + again->href();
    }
    return problems;
}

TEST(UrlConformance, EveryCaseOfTheWebPlatformTable) {
    std::ifstream file(KESTRONA_TEST_DATA_DIR "/urltestdata.json");
    ASSERT_TRUE(file) << "cannot open urltestdata.json";
    const auto table = nlohmann::json::parse(file);
    int passed = 0;
    int total = 0;
    for (const auto& test : table) {
        if (!test.is_object()) continue;  // comments between the cases
        ++total;
        const std::string problems = check_case(test);
        if (problems.empty()) {
            ++passed;
        } else {
            // Records a failure without ending the test, so one run lists every failing case and
            // the totals stay right. A case without a base prints null.
            ADD_FAILURE() << "input " << test.at("input") << " base " << test.value("base", nlohmann::json())
                          << ": " << problems;
        }
    }
    std::cout << "URL conformance: " << passed << " of " << total << " cases pass\n";
    // Guards against a truncated table: with no cases the loop would report nothing and the test
    // would pass.
    EXPECT_GT(total, 800);
}

}  // namespace
