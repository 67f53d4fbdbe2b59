// The URL Pattern conformance table (tests/data/urlpatterntestdata.json), case by case.
//
// Kinds of cases that no caller of this shell can reach are counted as skipped, never failed:
// - a dictionary pattern or input followed by a separate base URL argument, and a base URL after
//   the options argument: page scripts reject these argument lists with a TypeError; our typed
//   API has no way to express them (the base URL of a dictionary is its own `base_url` member).
// The echo of the inputs in an exec() result is not compared: MatchResult does not carry it.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/url/url.h"
#include "platform/urlpattern/url_pattern.h"

namespace kestrona::urlpattern {
namespace {

using nlohmann::json;

constexpr const char* component_names[] = {"protocol", "username", "password", "hostname",
                                           "port",     "pathname", "search",   "hash"};

// JSON allows lone surrogate escapes; a page would see them as U+FFFD once converted to a
// scalar-value string, and our strings are UTF-8, so the conversion happens on the raw text.
std::string replace_lone_surrogates(const std::string& text) {
    const auto surrogate_at = [&](std::size_t i, unsigned low, unsigned high) -> bool {
        if (i + 6 > text.size() || text[i] != '\\' || (text[i + 1] != 'u' && text[i + 1] != 'U')) {
            return false;
        }
        const unsigned value = static_cast<unsigned>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
        return value >= low && value <= high;
    };
    const auto is_hex4 = [&](std::size_t i) {
        if (i + 6 > text.size()) return false;
        for (std::size_t k = i + 2; k < i + 6; ++k) {
            if (!std::isxdigit(static_cast<unsigned char>(text[k]))) return false;
        }
        return true;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
            out += "\\\\";
            i += 2;
            continue;
        }
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'u' && is_hex4(i)) {
            if (surrogate_at(i, 0xD800, 0xDBFF)) {
                if (is_hex4(i + 6) && surrogate_at(i + 6, 0xDC00, 0xDFFF)) {
                    out += text.substr(i, 12);
                    i += 12;
                } else {
                    out += "\\ufffd";
                    i += 6;
                }
                continue;
            }
            if (surrogate_at(i, 0xDC00, 0xDFFF)) {
                out += "\\ufffd";
                i += 6;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

json load_cases() {
    std::ifstream file(KESTRONA_TEST_DATA_DIR "/urlpatterntestdata.json");
    std::stringstream buffer;
    buffer << file.rdbuf();
    return json::parse(replace_lone_surrogates(buffer.str()));
}

UrlPatternInit init_from(const json& object) {
    UrlPatternInit init;
    const auto member = [&](const char* name, std::optional<std::string>& target) {
        if (object.contains(name)) target = object.at(name).get<std::string>();
    };
    member("protocol", init.protocol);
    member("username", init.username);
    member("password", init.password);
    member("hostname", init.hostname);
    member("port", init.port);
    member("pathname", init.pathname);
    member("search", init.search);
    member("hash", init.hash);
    member("baseURL", init.base_url);
    return init;
}

const std::string& getter(const UrlPattern& pattern, std::string_view name) {
    if (name == "protocol") return pattern.protocol();
    if (name == "username") return pattern.username();
    if (name == "password") return pattern.password();
    if (name == "hostname") return pattern.hostname();
    if (name == "port") return pattern.port();
    if (name == "pathname") return pattern.pathname();
    if (name == "search") return pattern.search();
    return pattern.hash();
}

const ComponentResult& component_of(const MatchResult& result, std::string_view name) {
    if (name == "protocol") return result.protocol;
    if (name == "username") return result.username;
    if (name == "password") return result.password;
    if (name == "hostname") return result.hostname;
    if (name == "port") return result.port;
    if (name == "pathname") return result.pathname;
    if (name == "search") return result.search;
    return result.hash;
}

bool in_list(const json& entry, const char* key, std::string_view name) {
    if (!entry.contains(key)) return false;
    for (const auto& item : entry.at(key)) {
        if (item.get<std::string>() == name) return true;
    }
    return false;
}

// The value a getter must return when the case does not spell it out: what the pattern names,
// "*" when an earlier component is named, else what the base URL provides, else "*".
std::string implied_pattern_string(const json& entry, std::string_view component) {
    const json& args = entry.at("pattern");
    if (in_list(entry, "exactly_empty_components", component)) return "";
    const bool dictionary = !args.empty() && args[0].is_object();
    if (dictionary && args[0].contains(component) && !args[0].at(std::string(component)).get<std::string>().empty()) {
        return args[0].at(std::string(component)).get<std::string>();
    }
    static const std::map<std::string_view, std::vector<std::string>> earlier{
        {"protocol", {}},
        {"hostname", {"protocol"}},
        {"port", {"protocol", "hostname"}},
        {"username", {}},
        {"password", {}},
        {"pathname", {"protocol", "hostname", "port"}},
        {"search", {"protocol", "hostname", "port", "pathname"}},
        {"hash", {"protocol", "hostname", "port", "pathname", "search"}},
    };
    if (dictionary) {
        for (const auto& name : earlier.at(component)) {
            if (args[0].contains(name)) return "*";
        }
    }
    std::optional<std::string> base;
    if (dictionary && args[0].contains("baseURL")) base = args[0].at("baseURL").get<std::string>();
    else if (args.size() > 1 && args[1].is_string()) base = args[1].get<std::string>();
    if (base && component != "username" && component != "password") {
        const auto url = url::parse(*base);
        if (url) {
            if (component == "protocol") return url->scheme();
            if (component == "hostname") return url->hostname();
            if (component == "port") return url->port() ? std::to_string(*url->port()) : "";
            if (component == "pathname") return url->pathname();
            if (component == "search") return url->query().value_or("");
            if (component == "hash") return url->fragment().value_or("");
        }
    }
    return "*";
}

enum class Outcome { pass, fail, skip };

Outcome run_case(const json& entry, std::string& why) {
    const json& args = entry.at("pattern");
    const json inputs = entry.value("inputs", json::array());
    if ((args.size() >= 2 && args[0].is_object() && args[1].is_string()) ||
        (args.size() == 3 && args[1].is_object())) {
        return Outcome::skip;
    }
    if (inputs.size() >= 2 && inputs[0].is_object()) return Outcome::skip;

    UrlPatternOptions options;
    if (!args.empty() && args.back().is_object() && args.size() >= 2) {
        options.ignore_case = args.back().value("ignoreCase", false);
    }
    std::expected<UrlPattern, PatternError> pattern = std::unexpected(PatternError{});
    if (args.empty()) {
        pattern = UrlPattern::compile(UrlPatternInit{}, options);
    } else if (args[0].is_object()) {
        pattern = UrlPattern::compile(init_from(args[0]), options);
    } else {
        std::optional<std::string> base;
        if (args.size() >= 2 && args[1].is_string()) base = args[1].get<std::string>();
        pattern = UrlPattern::compile(args[0].get<std::string>(),
                                      base ? std::optional<std::string_view>(*base) : std::nullopt,
                                      options);
    }
    const bool expect_error = entry.contains("expected_obj") && entry.at("expected_obj").is_string();
    if (expect_error) {
        if (pattern) {
            why = "compiled although an error was expected";
            return Outcome::fail;
        }
        return Outcome::pass;
    }
    if (!pattern) {
        why = "compile error: " + pattern.error().message;
        return Outcome::fail;
    }
    const json expected_obj = entry.value("expected_obj", json::object());
    for (const char* component : component_names) {
        const std::string expected = expected_obj.contains(component)
                                         ? expected_obj.at(component).get<std::string>()
                                         : implied_pattern_string(entry, component);
        if (getter(*pattern, component) != expected) {
            why = std::string(component) + " pattern is \"" + getter(*pattern, component) +
                  "\", expected \"" + expected + "\"";
            return Outcome::fail;
        }
    }
    if (!entry.contains("expected_match")) return Outcome::pass;

    std::optional<MatchResult> result;
    if (inputs.empty()) {
        result = pattern->exec(UrlPatternInit{});
    } else if (inputs[0].is_object()) {
        result = pattern->exec(init_from(inputs[0]));
    } else {
        std::optional<std::string> base;
        if (inputs.size() >= 2) base = inputs[1].get<std::string>();
        result = pattern->exec(inputs[0].get<std::string>(),
                               base ? std::optional<std::string_view>(*base) : std::nullopt);
        // test() takes its own shortcuts; it must agree with exec().
        if (!base) {
            const auto url = url::parse(inputs[0].get<std::string>());
            if (url && pattern->test(*url) != result.has_value()) {
                why = "test() and exec() disagree";
                return Outcome::fail;
            }
        }
    }
    const json& expected_match = entry.at("expected_match");
    if (!expected_match.is_object()) {
        if (result) {
            why = "matched although no match was expected";
            return Outcome::fail;
        }
        return Outcome::pass;
    }
    if (!result) {
        why = "no match although a match was expected";
        return Outcome::fail;
    }
    for (const char* component : component_names) {
        json expected;
        if (expected_match.contains(component)) {
            expected = expected_match.at(component);
        } else {
            expected = {{"input", ""}, {"groups", json::object()}};
            if (!in_list(entry, "exactly_empty_components", component)) expected["groups"]["0"] = "";
        }
        const ComponentResult& actual = component_of(*result, component);
        json actual_json = {{"input", actual.input}, {"groups", json::object()}};
        for (const auto& [name, value] : actual.groups) {
            actual_json["groups"][name] = value ? json(*value) : json(nullptr);
        }
        if (actual_json != expected) {
            why = std::string(component) + " result " + actual_json.dump() + ", expected " +
                  expected.dump();
            return Outcome::fail;
        }
    }
    return Outcome::pass;
}

TEST(UrlPatternConformance, EveryReachableCaseOfTheTablePasses) {
    const json cases = load_cases();
    ASSERT_GT(cases.size(), 300u);
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    for (const auto& entry : cases) {
        std::string why;
        switch (run_case(entry, why)) {
            case Outcome::pass: ++passed; break;
            case Outcome::skip: ++skipped; break;
            case Outcome::fail:
                ++failed;
                ADD_FAILURE() << entry.dump() << "\n  " << why;
                break;
        }
    }
    std::cout << "URL pattern conformance: " << passed << " passed, " << failed << " failed, "
              << skipped << " skipped (unreachable argument lists) of " << cases.size() << "\n";
    EXPECT_EQ(failed, 0);
}

}  // namespace
}  // namespace kestrona::urlpattern
