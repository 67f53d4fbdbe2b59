/*
 * Turns the pattern text of one component into something that can be matched, and matches input
 * against it. Compiling goes from text to parts, to a page-script expression, to a GRegex, but
 * stops early for literal text and for a lone wildcard. Both matchers must therefore test
 * exact_text and is_lone_wildcard before they touch regex, which is null in those cases. Compiling
 * hands errors back to the caller, while matching treats an engine error as no match.
 */
#include "platform/urlpattern/component.h"

#include "platform/urlpattern/pattern_parser.h"
#include "platform/urlpattern/regexp_generation.h"
#include "platform/urlpattern/regexp_translation.h"

namespace kestrona::urlpattern {

namespace {

struct MatchInfoFree {
    void operator()(GMatchInfo* info) const { g_match_info_free(info); }
};
using MatchInfoPtr = std::unique_ptr<GMatchInfo, MatchInfoFree>;

}  // namespace

std::expected<Component, PatternError> compile_component(std::string_view input,
                                                         EncodingCallback encode,
                                                         const ComponentOptions& options,
                                                         CompileSpeed speed) {
    auto parts = parse_pattern_string(input, options, encode);
    if (!parts) return std::unexpected(parts.error());
    Component component;
    auto [regexp, names] = generate_regexp_and_names(*parts, options);
    component.pattern_string = generate_pattern_string(*parts, options);
    component.regexp = std::move(regexp);
    component.group_names = std::move(names);
    for (const Part& part : *parts) {
        if (part.type == PartType::regexp) component.has_regexp_groups = true;
    }
    // Most components of real patterns are a lone "*" or literal text. They are matched without
    // the engine, so they need no compiled expression (whose JIT compilation is the costly part).
    component.is_lone_wildcard = parts->size() == 1 &&
                                 (*parts)[0].type == PartType::full_wildcard &&
                                 (*parts)[0].modifier == Modifier::none &&
                                 (*parts)[0].prefix.empty() && (*parts)[0].suffix.empty();
    // Literal text is compared byte for byte, so a case-insensitive component has to go through
    // the engine. An empty part list also counts as literal and gives an empty exact_text, which
    // only empty input matches.
    if (!options.ignore_case) {
        std::string text;
        bool literal = true;
        for (const Part& part : *parts) {
            // A modifier rules the shortcut out: "{ab}?" must accept the empty text as well as
            // "ab".
            literal = literal && part.type == PartType::fixed_text && part.modifier == Modifier::none;
            text += part.value;
        }
        if (literal) component.exact_text = std::move(text);
    }
    if (component.is_lone_wildcard || component.exact_text) return component;

    auto translated = translate_regexp(component.regexp);
    if (!translated) return std::unexpected(translated.error());
    // "$" must mean the end of the text only, as in page scripts, not "before a final newline".
    int flags = G_REGEX_DOLLAR_ENDONLY;
    if (options.ignore_case) flags |= G_REGEX_CASELESS;
    if (speed == CompileSpeed::repeated) flags |= G_REGEX_OPTIMIZE;
    g_autoptr(GError) error = nullptr;
    component.regex.reset(g_regex_new(translated->c_str(), static_cast<GRegexCompileFlags>(flags),
                                      static_cast<GRegexMatchFlags>(0), &error));
    if (!component.regex) {
        return std::unexpected(PatternError{"invalid regular expression: " +
                                            std::string(error != nullptr ? error->message : "")});
    }
    return component;
}

namespace {

// What "(.*)" accepts: the dot stops only at "\n", "\r", U+2028 and U+2029.
bool has_no_line_terminator(std::string_view input) {
    // A byte search is enough on well-formed UTF-8, where these three-byte sequences cannot begin
    // inside another character; both callers validate first.
    return input.find_first_of("\n\r") == std::string_view::npos &&
           input.find("\xE2\x80\xA8") == std::string_view::npos &&
           input.find("\xE2\x80\xA9") == std::string_view::npos;
}

}  // namespace

bool test_component(const Component& component, std::string_view input) {
    if (component.exact_text) return input == *component.exact_text;
    // The literal comparison above needs no validation, but the wildcard does: ill-formed text
    // fails even "*".
    if (!g_utf8_validate_len(input.data(), static_cast<gsize>(input.size()), nullptr)) return false;
    if (component.is_lone_wildcard) return has_no_line_terminator(input);
    g_autoptr(GError) error = nullptr;
    const gboolean matched =
        g_regex_match_full(component.regex.get(), input.data(), static_cast<gssize>(input.size()), 0,
                           static_cast<GRegexMatchFlags>(0), nullptr, &error);
    return matched && error == nullptr;
}

std::optional<Captures> match_component(const Component& component, std::string_view input) {
    if (component.exact_text) {
        if (input != *component.exact_text) return std::nullopt;
        // Literal text has no groups, so a match carries an empty list, which still differs from
        // std::nullopt.
        return Captures();
    }
    // The JIT does not check its subject: text that is not UTF-8 (or holds a NUL, which no
    // canonical component does) never matches.
    if (!g_utf8_validate_len(input.data(), static_cast<gsize>(input.size()), nullptr)) {
        return std::nullopt;
    }
    if (component.is_lone_wildcard) {
        if (!has_no_line_terminator(input)) return std::nullopt;
        // A lone wildcard is one group over the whole input; empty input gives one empty capture,
        // not an absent one.
        return Captures{std::string(input)};
    }
    GMatchInfo* raw_info = nullptr;
    g_autoptr(GError) error = nullptr;
    const gboolean matched =
        g_regex_match_full(component.regex.get(), input.data(), static_cast<gssize>(input.size()), 0,
                           static_cast<GRegexMatchFlags>(0), &raw_info, &error);
    // GLib sets the match info even when nothing matched, so it is owned before the early return.
    const MatchInfoPtr info(raw_info);
    if (!matched || error != nullptr) return std::nullopt;
    const int count = g_match_info_get_match_count(info.get());
    Captures captures;
    captures.reserve(component.group_names.size());
    // Group 0 is the whole match, so name i belongs to group i + 1. The count stops after the last
    // group that took part: with three names and a count of 2, groups 2 and 3 become std::nullopt.
    // An unused group before that has start -1, whereas one that matched empty text gives an empty
    // string.
    for (std::size_t i = 0; i < component.group_names.size(); ++i) {
        const int group = static_cast<int>(i) + 1;
        int start = -1;
        int end = -1;
        if (group < count && g_match_info_fetch_pos(info.get(), group, &start, &end) && start >= 0) {
            captures.emplace_back(std::string(input.substr(static_cast<std::size_t>(start),
                                                           static_cast<std::size_t>(end - start))));
        } else {
            captures.emplace_back(std::nullopt);
        }
    }
    return captures;
}

// Tries the schemes in turn, so a pattern such as "http{s}?" counts as special as soon as one of
// them fits.
bool matches_special_scheme(const Component& protocol) {
    for (const std::string_view scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
        if (match_component(protocol, scheme)) return true;
    }
    return false;
}

}  // namespace kestrona::urlpattern
