/*
 * Writes a part list out in two forms: an anchored regular expression with the names of its
 * groups, and a normalised pattern text. Both walk the parts in order and escape literal text for
 * their own syntax. The pattern text must parse back to the same parts, so its writer looks at the
 * neighbours of each group and adds braces wherever plain concatenation would be read differently.
 */
#include "platform/urlpattern/regexp_generation.h"

#include "platform/urlpattern/code_points.h"
#include "platform/urlpattern/name_code_points.h"

namespace kestrona::urlpattern {

namespace {

// Works on bytes, which is sound for UTF-8 because the special characters are ASCII and no byte of
// a multi-byte character falls in that range.
std::string escape_with(std::string_view input, std::string_view specials) {
    std::string result;
    result.reserve(input.size());
    for (const char c : input) {
        if (specials.find(c) != std::string_view::npos) result.push_back('\\');
        result.push_back(c);
    }
    return result;
}

char32_t first_code_point(std::string_view text) {
    // Four bytes hold the longest UTF-8 sequence, so the first character is complete even if the
    // cut splits a later one.
    const std::u32string decoded = decode_utf8(text.substr(0, 4));
    return decoded.empty() ? 0 : decoded.front();
}

// Tells numbered groups from named ones: a digit is not valid as the first character of a written
// name.
bool starts_with_ascii_digit(std::string_view text) {
    return !text.empty() && is_ascii_digit(static_cast<unsigned char>(text.front()));
}

}  // namespace

std::string segment_wildcard_regexp(const ComponentOptions& options) {
    // For paths this gives "[^\/]+?". With an empty delimiter it gives "[^]+?", where "[^]" is the
    // page dialect's way to match any character.
    return "[^" + escape_regexp_string(options.delimiter) + "]+?";
}

std::string escape_regexp_string(std::string_view input) {
    return escape_with(input, ".+*?^${}()[]|/\\");
}

std::string escape_pattern_string(std::string_view input) {
    return escape_with(input, "+*?:{}()\\");
}

RegexpAndNames generate_regexp_and_names(const PartList& parts, const ComponentOptions& options) {
    RegexpAndNames out;
    std::string& result = out.regexp;
    result = "^";
    for (const Part& part : parts) {
        const std::string modifier = modifier_string(part.modifier);
        if (part.type == PartType::fixed_text) {
            if (part.modifier == Modifier::none) {
                result += escape_regexp_string(part.value);
            } else {
                result += "(?:" + escape_regexp_string(part.value) + ")" + modifier;
            }
            continue;
        }
        out.names.push_back(part.name);
        std::string regexp_value = part.value;
        if (part.type == PartType::segment_wildcard) {
            regexp_value = segment_wildcard_regexp(options);
        } else if (part.type == PartType::full_wildcard) {
            regexp_value = full_wildcard_regexp;
        }
        const bool single = part.modifier == Modifier::none || part.modifier == Modifier::optional;
        if (part.prefix.empty() && part.suffix.empty()) {
            if (single) {
                result += "(" + regexp_value + ")" + modifier;
            } else {
                // The modifier sits inside the capturing group, so the group holds the whole run
                // and not just its last repetition.
                result += "((?:" + regexp_value + ")" + modifier + ")";
            }
            continue;
        }
        const std::string prefix = escape_regexp_string(part.prefix);
        const std::string suffix = escape_regexp_string(part.suffix);
        if (single) {
            // The capture leaves out prefix and suffix, while the modifier covers all three. An
            // optional "/:id?" in a path gives "(?:\/([^\/]+?))?", so the slash is optional
            // together with the segment.
            result += "(?:" + prefix + "(" + regexp_value + ")" + suffix + ")" + modifier;
            continue;
        }
        // A repeated group with a prefix or suffix: every repetition carries them, and the group
        // captures the whole run including the separators between repetitions.
        result += "(?:" + prefix + "((?:" + regexp_value + ")(?:" + suffix + prefix + "(?:" +
                  regexp_value + "))*)" + suffix + ")";
        // The expression so far demands at least one repetition, and making it optional adds the
        // zero case. For "/:p+" it is "(?:\/((?:[^\/]+?)(?:\/(?:[^\/]+?))*))", which captures
        // "a/b" from "/a/b"; "/:p*" appends a "?".
        if (part.modifier == Modifier::zero_or_more) result += "?";
    }
    result += "$";
    return out;
}

std::string generate_pattern_string(const PartList& parts, const ComponentOptions& options) {
    std::string result;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        const Part& part = parts[index];
        const Part* previous = index > 0 ? &parts[index - 1] : nullptr;
        const Part* next = index + 1 < parts.size() ? &parts[index + 1] : nullptr;
        const std::string modifier = modifier_string(part.modifier);
        if (part.type == PartType::fixed_text) {
            if (part.modifier == Modifier::none) {
                result += escape_pattern_string(part.value);
            } else {
                // Appended piece by piece: g++ 12 at -O3 misreads `"{" + std::string` as an
                // overlapping copy (-Wrestrict), and the appends make no temporaries anyway.
                result.append("{").append(escape_pattern_string(part.value)).append("}").append(modifier);
            }
            continue;
        }
        const bool custom_name = !starts_with_ascii_digit(part.name);
        // A suffix, or a prefix other than the component's own, can only be written inside braces.
        bool needs_grouping =
            !part.suffix.empty() || (!part.prefix.empty() && part.prefix != options.prefix);
        // A name directly followed by name characters would read as one longer name.
        if (!needs_grouping && custom_name && part.type == PartType::segment_wildcard &&
            part.modifier == Modifier::none && next != nullptr && next->prefix.empty() &&
            next->suffix.empty()) {
            if (next->type == PartType::fixed_text) {
                // With ":id" followed by the text "x", the output has to be "{:id}x", as ":idx"
                // would name another group.
                needs_grouping = !next->value.empty() &&
                                 is_valid_name_code_point(first_code_point(next->value), false);
            } else {
                // A numbered group starts with "(" or "*", which directly after a name would be
                // read as that name's expression or modifier.
                needs_grouping = starts_with_ascii_digit(next->name);
            }
        }
        // A prefix character at the end of the previous text would be taken as this group's prefix.
        if (!needs_grouping && part.prefix.empty() && previous != nullptr &&
            previous->type == PartType::fixed_text && !options.prefix.empty() &&
            previous->value.ends_with(options.prefix)) {
            // In a path, the text "/" followed by a group without a prefix is written "/{:id}",
            // because "/:id" would make the slash part of the group.
            needs_grouping = true;
        }
        if (needs_grouping) result += "{";
        result += escape_pattern_string(part.prefix);
        if (custom_name) result += ":" + part.name;
        if (part.type == PartType::regexp) {
            result += "(" + part.value + ")";
        } else if (part.type == PartType::segment_wildcard && !custom_name) {
            result += "(" + segment_wildcard_regexp(options) + ")";
        } else if (part.type == PartType::full_wildcard) {
            // A bare "*" right after a group that has no modifier would become that group's
            // modifier, so "(.*)" is written there. After text, after a modifier, behind a prefix
            // or inside braces the short form is unambiguous.
            if (!custom_name && (previous == nullptr || previous->type == PartType::fixed_text ||
                                 previous->modifier != Modifier::none || needs_grouping ||
                                 !part.prefix.empty())) {
                result += "*";
            } else {
                result += "(" + std::string(full_wildcard_regexp) + ")";
            }
        }
        if (part.type == PartType::segment_wildcard && custom_name && !part.suffix.empty() &&
            is_valid_name_code_point(first_code_point(part.suffix), false)) {
            // The backslash ends the name: suffix "x" after ":id" is written "{:id\x}", which
            // reads back as name "id" and suffix "x".
            result += "\\";
        }
        result += escape_pattern_string(part.suffix);
        if (needs_grouping) result += "}";
        result += modifier;
    }
    return result;
}

}  // namespace kestrona::urlpattern
