/*
 * Checks a regular expression in the page dialect and rewrites it in PCRE2 syntax. A Translator
 * decodes the source to code points, counts the capturing groups, then walks the text once with a
 * shared cursor, appending finished pieces to the output. Character classes are parsed recursively
 * into fragments, since their set operations have to be expressed through look-aheads. Shorthands
 * such as "\w" and "." are spelled out as explicit sets, so the engine's own definitions play no
 * part. The first error is stored and stops the walk.
 */
#include "platform/urlpattern/regexp_translation.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/urlpattern/code_points.h"

namespace kestrona::urlpattern {

namespace {

using Range = std::pair<char32_t, char32_t>;
using Ranges = std::vector<Range>;

constexpr char32_t max_code_point = 0x10FFFF;
// Covers line breaks too, unlike the translation of ".".
constexpr std::string_view any_character = "[\\x{0}-\\x{10ffff}]";

// This table and the two after it must stay sorted and free of overlaps, because complement()
// walks them from low to high.
const Ranges& digit_ranges() {
    static const Ranges ranges{{U'0', U'9'}};
    return ranges;
}
const Ranges& word_ranges() {
    static const Ranges ranges{{U'0', U'9'}, {U'A', U'Z'}, {U'_', U'_'}, {U'a', U'z'}};
    return ranges;
}
const Ranges& space_ranges() {
    static const Ranges ranges{{0x09, 0x0D},     {0x20, 0x20},     {0xA0, 0xA0},
                               {0x1680, 0x1680}, {0x2000, 0x200A}, {0x2028, 0x2029},
                               {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
                               {0xFEFF, 0xFEFF}};
    return ranges;
}

Ranges complement(const Ranges& ranges) {
    Ranges out;
    char32_t next = 0;
    for (const auto& [low, high] : ranges) {
        // Emits the gap before each range. For the digits that is 0 to 0x2F, and the step after
        // the loop adds 0x3A to the maximum. The test also keeps low - 1 from wrapping when a
        // range starts at 0.
        if (low > next) out.emplace_back(next, low - 1);
        next = high + 1;
    }
    if (next <= max_code_point) out.emplace_back(next, max_code_point);
    return out;
}

std::string hex(char32_t c) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    // The loop body runs at least once so that 0 yields "0". Digits come out lowest first, hence
    // the insertion at the front.
    do {
        out.insert(out.begin(), digits[c & 0xF]);
        c >>= 4;
    } while (c != 0);
    return out;
}

// Writing characters by number means none of them can be taken for PCRE2 syntax, inside a class or
// outside.
std::string code_point_escape(char32_t c) { return "\\x{" + hex(c) + "}"; }

// Leaves out the brackets so that several bodies can be joined in one class. The digits give
// "\x{30}-\x{39}".
std::string class_body(const Ranges& ranges) {
    std::string out;
    for (const auto& [low, high] : ranges) {
        out += code_point_escape(low);
        if (high != low) out += "-" + code_point_escape(high);
    }
    return out;
}

// Characters that a backslash turns into themselves, inside a class and outside.
bool is_syntax_character(char32_t c) {
    return std::u32string_view(U"^$\\.*+?()[]{}|/").find(c) != std::u32string_view::npos;
}
// Characters that cannot stand bare in a class and need a backslash there.
bool is_class_set_syntax_character(char32_t c) {
    return std::u32string_view(U"()[]{}/-\\|").find(c) != std::u32string_view::npos;
}
// Additional characters that may be escaped inside a class only.
bool is_class_set_reserved_punctuator(char32_t c) {
    return std::u32string_view(U"&-!#%,:;<=>@`~").find(c) != std::u32string_view::npos;
}
// Characters that are plain when single but refused when doubled in a class, as in "!!"; "&&" is
// the intersection operator.
bool is_class_set_double_punctuator_character(char32_t c) {
    return std::u32string_view(U"&!#$%*+,.:;<=>?@^`~").find(c) != std::u32string_view::npos;
}

// What a class, or one operand of a class expression, stands for. Plain characters, ranges and
// properties collect in a PCRE2 class body; nested expressions and strings are alternatives.
struct ClassSet {
    std::string body;
    std::vector<std::string> alternatives;  // each matches one character
    std::vector<std::u32string> strings;    // "\q{...}" members of more than one character
};

// The parsing helpers share the cursor pos_ and report failure through error_, returning false or
// an empty optional. A plain false can also be an ordinary answer, so run() tests error_ before
// each step and again at the end.
class Translator {
public:
    explicit Translator(std::string_view source) : in_(decode_utf8(source)) {}

    std::expected<std::string, PatternError> run() {
        // Has to come before the walk, as a back-reference may point to a group that opens later
        // in the text.
        count_capture_groups();
        bool can_quantify = false;
        std::vector<bool> group_is_lookaround;
        while (!failed() && pos_ < in_.size()) {
            const char32_t c = in_[pos_];
            switch (c) {
                case U'*':
                case U'+':
                case U'?':
                case U'{':
                    if (!can_quantify) return error("nothing to repeat");
                    quantifier();
                    // A quantifier cannot follow another one. This matters beyond strictness:
                    // PCRE2 would accept "a++" as a possessive repeat, which the page dialect does
                    // not have.
                    can_quantify = false;
                    break;
                case U'}':
                case U']':
                    // The page dialect wants these brackets escaped when they are meant literally.
                    return error("lone quantifier bracket");
                case U'|':
                    out_ += '|';
                    ++pos_;
                    can_quantify = false;
                    break;
                case U'^':
                case U'$':
                    out_ += static_cast<char>(c);
                    ++pos_;
                    // An anchor matches a position and not a character, so there is nothing to
                    // repeat.
                    can_quantify = false;
                    break;
                case U'.':
                    // Names the four line terminators of the page dialect, so the result does not
                    // depend on the engine's newline setting.
                    out_ += "[^\\n\\r\\x{2028}\\x{2029}]";
                    ++pos_;
                    can_quantify = true;
                    break;
                case U'(':
                    // Page scripts refuse an empty pass through an optional group, so "(.*)?"
                    // leaves its group unset rather than capturing "": the same as "(.+)?".
                    if (in_.compare(pos_, 5, U"(.*)?") == 0) {
                        out_ += "([^\\n\\r\\x{2028}\\x{2029}]+)";
                        pos_ += 4;
                        can_quantify = true;
                        break;
                    }
                    // Remembers the kind of each open group until its ")" arrives, where it
                    // decides whether a quantifier may follow.
                    group_is_lookaround.push_back(open_group());
                    can_quantify = false;
                    break;
                case U')':
                    if (group_is_lookaround.empty()) return error("unmatched \")\"");
                    // Look-arounds are assertions: the page dialect does not let them repeat.
                    can_quantify = !group_is_lookaround.back();
                    group_is_lookaround.pop_back();
                    out_ += ')';
                    ++pos_;
                    break;
                case U'[': {
                    ++pos_;
                    auto fragment = parse_class();
                    if (!fragment) return std::unexpected(*error_);
                    out_ += *fragment;
                    can_quantify = true;
                    break;
                }
                case U'\\':
                    can_quantify = atom_escape();
                    break;
                default:
                    append_utf8(out_, c);
                    ++pos_;
                    can_quantify = true;
                    break;
            }
        }
        // The stored error goes first: a helper that failed may have left groups open, and
        // "unterminated group" would hide the real cause.
        if (failed()) return std::unexpected(*error_);
        if (!group_is_lookaround.empty()) return error("unterminated group");
        return std::move(out_);
    }

private:
    bool failed() const { return error_.has_value(); }
    std::unexpected<PatternError> error(std::string message) {
        error_ = PatternError{"invalid regular expression: " + std::move(message)};
        return std::unexpected(*error_);
    }
    // For helpers whose return type cannot carry the error; run() picks it up from error_.
    void set_error(std::string message) { (void)error(std::move(message)); }
    // Looking past the end of the text gives false, so callers can peek ahead without a bounds
    // check.
    bool at(char32_t c, std::size_t offset = 0) const {
        return pos_ + offset < in_.size() && in_[pos_ + offset] == c;
    }

    // Capture numbering decides whether "\N" is a back-reference, so count the groups first.
    void count_capture_groups() {
        int class_depth = 0;
        for (std::size_t i = 0; i < in_.size(); ++i) {
            const char32_t c = in_[i];
            // Skips the escaped character, so "\(" is not counted and "\[" does not open a class.
            if (c == U'\\') {
                ++i;
            } else if (c == U'[') {
                ++class_depth;
            } else if (c == U']' && class_depth > 0) {
                --class_depth;
            } else if (c == U'(' && class_depth == 0) {
                // Counts "(" and "(?<name>" but not "(?:", look-aheads or look-behinds:
                // "(a)(?:b)(?<c>d)(?<=e)" has two groups. Parentheses inside a class do not count
                // either.
                const bool plain = i + 1 >= in_.size() || in_[i + 1] != U'?';
                const bool named = i + 3 < in_.size() && in_[i + 1] == U'?' && in_[i + 2] == U'<' &&
                                   in_[i + 3] != U'=' && in_[i + 3] != U'!';
                if (plain || named) ++capture_groups_;
            }
        }
    }

    std::optional<std::uint32_t> decimal() {
        if (pos_ >= in_.size() || !is_ascii_digit(in_[pos_])) return std::nullopt;
        std::uint64_t value = 0;
        while (pos_ < in_.size() && is_ascii_digit(in_[pos_])) {
            // Clamps to the largest 32-bit value after each digit, so the 64-bit product cannot
            // overflow however long the number is.
            value = std::min<std::uint64_t>(value * 10 + (in_[pos_] - U'0'), 0xFFFFFFFFu);
            ++pos_;
        }
        return static_cast<std::uint32_t>(value);
    }

    void quantifier() {
        const char32_t c = in_[pos_];
        if (c == U'{') {
            ++pos_;
            const auto low = decimal();
            if (!low) return set_error("lone quantifier bracket");
            // Without a comma both bounds are equal, so "{3}" means exactly three.
            std::optional<std::uint32_t> high = low;
            bool open_ended = false;
            if (at(U',')) {
                ++pos_;
                high = decimal();
                open_ended = !high.has_value();
            }
            if (!at(U'}')) return set_error("incomplete quantifier");
            ++pos_;
            if (high && *high < *low) return set_error("numbers out of order in quantifier");
            out_ += "{" + std::to_string(*low);
            // The bounds are written anew from their values: "{2,}" stays open, "{2,5}" keeps
            // both, and "{2,2}" becomes "{2}". The upper bound is read only when there is one.
            if (open_ended) out_ += ",";
            else if (*high != *low) out_ += "," + std::to_string(*high);
            out_ += "}";
        } else {
            out_ += static_cast<char>(c);
            ++pos_;
        }
        // Takes the lazy mark together with its quantifier; left for run(), it would be refused as
        // a second quantifier.
        if (at(U'?')) {
            out_ += '?';
            ++pos_;
        }
    }

    // Returns whether the group is a look-around.
    bool open_group() {
        // Steps past "(", so the offsets below count from the "?".
        ++pos_;
        if (!at(U'?')) {
            out_ += '(';
            return false;
        }
        if (at(U':', 1) || at(U'=', 1) || at(U'!', 1)) {
            const char32_t kind = in_[pos_ + 1];
            out_ += "(?" + std::string(1, static_cast<char>(kind));
            pos_ += 2;
            return kind != U':';
        }
        // Look-behind is tested before the named group, because both begin with "?<" and only the
        // next character tells them apart.
        if (at(U'<', 1) && (at(U'=', 2) || at(U'!', 2))) {
            out_ += "(?<" + std::string(1, static_cast<char>(in_[pos_ + 2]));
            pos_ += 3;
            return true;
        }
        if (at(U'<', 1)) {
            pos_ += 2;
            const auto name = group_name();
            if (!name) {
                set_error("invalid capture group name");
                return false;
            }
            out_ += "(?<" + *name + ">";
            return false;
        }
        set_error("invalid group");
        return false;
    }

    // An ASCII group name followed by ">"; PCRE2 names are ASCII word characters only.
    std::optional<std::string> group_name() {
        std::string name;
        while (pos_ < in_.size() && in_[pos_] != U'>') {
            const char32_t c = in_[pos_];
            const bool valid = is_ascii_alpha(c) || c == U'_' || c == U'$' ||
                               (!name.empty() && is_ascii_digit(c));
            // Only letters, underscores and, after the first character, digits get through, so a
            // name with a dollar sign or a non-ASCII letter is refused here.
            if (!valid || c == U'$') return std::nullopt;
            name += static_cast<char>(c);
            ++pos_;
        }
        if (name.empty() || !at(U'>')) return std::nullopt;
        ++pos_;
        return name;
    }

    // "\" outside a class. Returns whether the result can take a quantifier.
    bool atom_escape() {
        ++pos_;
        if (pos_ >= in_.size()) {
            set_error("\\ at end of pattern");
            return false;
        }
        const char32_t c = in_[pos_];
        if (c == U'b' || c == U'B') {
            ++pos_;
            // Builds the word boundary from the explicit ASCII word set. "\b" holds where a word
            // character is on exactly one side of the position, "\B" where it is on both or
            // neither. The negative look-arounds also succeed at the ends of the text, so these
            // count as non-word.
            const std::string word = "[" + class_body(word_ranges()) + "]";
            if (c == U'b') {
                out_ += "(?:(?<=" + word + ")(?!" + word + ")|(?<!" + word + ")(?=" + word + "))";
            } else {
                out_ += "(?:(?<=" + word + ")(?=" + word + ")|(?<!" + word + ")(?!" + word + "))";
            }
            // A boundary is an assertion and takes no quantifier.
            return false;
        }
        if (const auto ranges = class_escape_ranges(c)) {
            ++pos_;
            out_ += "[" + class_body(*ranges) + "]";
            return true;
        }
        if (c == U'p' || c == U'P') {
            auto property = property_escape();
            if (!property) return false;
            out_ += *property;
            return true;
        }
        if (c == U'k') {
            ++pos_;
            if (!at(U'<')) {
                set_error("invalid named reference");
                return false;
            }
            ++pos_;
            const auto name = group_name();
            if (!name) {
                set_error("invalid named reference");
                return false;
            }
            out_ += "\\k<" + *name + ">";
            return true;
        }
        if (c >= U'1' && c <= U'9') {
            const auto number = decimal();
            // With three groups in the pattern, "\3" is a reference and "\12" is an error; it is
            // not read as group 1 followed by "2".
            if (*number > capture_groups_) {
                set_error("invalid escape");
                return false;
            }
            // The braced form is a reference for any number, whereas PCRE2 may read a backslash
            // with several digits as an octal character.
            out_ += "\\g{" + std::to_string(*number) + "}";
            return true;
        }
        const auto character = character_escape(false);
        if (!character) return false;
        out_ += code_point_escape(*character);
        return true;
    }

    // "\d", "\s", "\w" and their complements, with the page dialect's character sets.
    static std::optional<Ranges> class_escape_ranges(char32_t c) {
        switch (c) {
            case U'd': return digit_ranges();
            case U'D': return complement(digit_ranges());
            case U'w': return word_ranges();
            case U'W': return complement(word_ranges());
            case U's': return space_ranges();
            case U'S': return complement(space_ranges());
            default: return std::nullopt;
        }
    }

    // At "p" or "P" after "\": a Unicode property.
    std::optional<std::string> property_escape() {
        const char32_t kind = in_[pos_];
        ++pos_;
        if (!at(U'{')) {
            set_error("invalid property name");
            return std::nullopt;
        }
        ++pos_;
        std::string name;
        while (pos_ < in_.size() && in_[pos_] != U'}') {
            const char32_t c = in_[pos_];
            // Restricting the name to these characters also keeps it from adding syntax of its own
            // when it is copied to the output.
            if (!is_ascii_alpha(c) && !is_ascii_digit(c) && c != U'_' && c != U'=') {
                set_error("invalid property name");
                return std::nullopt;
            }
            name += static_cast<char>(c);
            ++pos_;
        }
        if (!at(U'}') || name.empty()) {
            set_error("invalid property name");
            return std::nullopt;
        }
        ++pos_;
        // The general category is written without its key: "\p{gc=Lu}" becomes "\p{Lu}". A name
        // with another key passes through unchanged.
        for (const std::string_view general : {"General_Category=", "gc="}) {
            if (name.starts_with(general)) name.erase(0, general.size());
        }
        return std::string("\\") + static_cast<char>(kind) + "{" + name + "}";
    }

    // The character an escape stands for ("\" already consumed, pos_ at the letter).
    std::optional<char32_t> character_escape(bool in_class) {
        // Callers have made sure that a character follows the backslash.
        const char32_t c = in_[pos_];
        ++pos_;
        switch (c) {
            case U'f': return 0x0C;
            case U'n': return 0x0A;
            case U'r': return 0x0D;
            case U't': return 0x09;
            case U'v': return 0x0B;
            case U'c':
                // Keeps the low five bits of the letter, so case does not matter: "J" is 74 and
                // "j" is 106, and both give 10, the line feed.
                if (pos_ < in_.size() && is_ascii_alpha(in_[pos_])) return in_[pos_++] % 32;
                set_error("invalid unicode escape");
                return std::nullopt;
            case U'0':
                // "\0" stands for the null character only when no digit follows, which rules out
                // octal escapes such as "\01".
                if (pos_ < in_.size() && is_ascii_digit(in_[pos_])) {
                    set_error("invalid decimal escape");
                    return std::nullopt;
                }
                return 0;
            case U'x': {
                const auto value = hex_digits(2);
                if (!value) set_error("invalid escape");
                return value;
            }
            case U'u':
                return unicode_escape();
            default:
                break;
        }
        if (is_syntax_character(c)) return c;
        // Inside a class "\b" is the backspace character. Outside, atom_escape() has already taken
        // it as a word boundary.
        if (in_class && (c == U'b')) return 0x08;
        if (in_class && is_class_set_reserved_punctuator(c)) return c;
        set_error("invalid escape");
        return std::nullopt;
    }

    std::optional<char32_t> hex_digits(std::size_t count) {
        // Takes all the digits or none: the cursor moves only after each one has been checked.
        if (pos_ + count > in_.size()) return std::nullopt;
        char32_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const char32_t c = in_[pos_ + i];
            if (!is_ascii_hex_digit(c)) return std::nullopt;
            // Setting bit 0x20 lower-cases a letter, so "F" becomes "f" and gives 5 + 10 = 15.
            value = value * 16 + (is_ascii_digit(c) ? c - U'0' : (c | 0x20) - U'a' + 10);
        }
        pos_ += count;
        return value;
    }

    std::optional<char32_t> unicode_escape() {
        if (at(U'{')) {
            ++pos_;
            char32_t value = 0;
            std::size_t digits = 0;
            while (pos_ < in_.size() && is_ascii_hex_digit(in_[pos_])) {
                const char32_t c = in_[pos_++];
                value = value * 16 + (is_ascii_digit(c) ? c - U'0' : (c | 0x20) - U'a' + 10);
                // Stopping as soon as the value is too large prevents overflow with any number of
                // digits, and leading zeros remain allowed. The check after the loop reports the
                // error.
                if (value > max_code_point) break;
                ++digits;
            }
            if (digits == 0 || value > max_code_point || !at(U'}')) {
                set_error("invalid unicode escape");
                return std::nullopt;
            }
            ++pos_;
            if (value >= 0xD800 && value <= 0xDFFF) {
                set_error("lone surrogates are not supported");
                return std::nullopt;
            }
            return value;
        }
        const auto lead = hex_digits(4);
        if (!lead) {
            set_error("invalid unicode escape");
            return std::nullopt;
        }
        if (*lead >= 0xD800 && *lead <= 0xDBFF && at(U'\\') && at(U'u', 1)) {
            const std::size_t saved = pos_;
            pos_ += 2;
            const auto trail = hex_digits(4);
            if (trail && *trail >= 0xDC00 && *trail <= 0xDFFF) {
                return 0x10000 + ((*lead - 0xD800) << 10) + (*trail - 0xDC00);
            }
            pos_ = saved;
        }
        if (*lead >= 0xD800 && *lead <= 0xDFFF) {
            set_error("lone surrogates are not supported");
            return std::nullopt;
        }
        return *lead;
    }

    // Class expressions: pos_ is just after "[". Returns a fragment matching one element.
    std::optional<std::string> parse_class() {
        // Nested classes recurse; a bound keeps hostile input from exhausting the stack (the
        // engine itself refuses groups nested more than 250 deep).
        if (++class_depth_ > max_class_depth) return fail_class("character classes nested too deeply");
        auto result = parse_class_contents();
        --class_depth_;
        return result;
    }

    // The first operand is read before the kind of class is known. "--" after it makes a
    // subtraction, "&&" an intersection, and anything else a plain union. The kinds cannot be
    // mixed at one level; a nested class is needed for that.
    std::optional<std::string> parse_class_contents() {
        const bool negated = at(U'^');
        if (negated) ++pos_;
        ClassSet set;
        if (!at(U']')) {
            auto first = class_operand(true);
            if (!first) return std::nullopt;
            if (at(U'-') && at(U'-', 1)) {
                // A bare range cannot take part in a set operation: "[a-z--b]" is refused, while
                // "[[a-z]--b]" is accepted.
                if (!first->is_operand) return fail_class("invalid set operation");
                std::string expression;
                while (at(U'-') && at(U'-', 1)) {
                    pos_ += 2;
                    auto operand = class_operand(false);
                    if (!operand) return std::nullopt;
                    // Each subtracted operand turns into a negative look-ahead placed before the
                    // first operand. "[[a-z]--[aeiou]]" becomes
                    // "(?:(?![\x{61}\x{65}\x{69}\x{6f}\x{75}])[\x{61}-\x{7a}])", where the
                    // look-ahead consumes nothing and the last class takes the letter.
                    expression += "(?!" + fragment(operand->set) + ")";
                }
                set.alternatives.push_back("(?:" + expression + fragment(first->set) + ")");
            } else if (at(U'&') && at(U'&', 1)) {
                if (!first->is_operand) return fail_class("invalid set operation");
                std::string expression;
                while (at(U'&') && at(U'&', 1)) {
                    pos_ += 2;
                    // A third ampersand would otherwise be taken as the start of the next operand.
                    if (at(U'&')) return fail_class("invalid set operation");
                    auto operand = class_operand(false);
                    if (!operand) return std::nullopt;
                    // Works like the subtraction but with positive look-aheads: the character has
                    // to fit each further operand before the first one consumes it.
                    expression += "(?=" + fragment(operand->set) + ")";
                }
                set.alternatives.push_back("(?:" + expression + fragment(first->set) + ")");
            } else {
                merge(set, first->set);
                while (!at(U']') && pos_ < in_.size()) {
                    if ((at(U'-') && at(U'-', 1)) || (at(U'&') && at(U'&', 1))) {
                        return fail_class("invalid set operation");
                    }
                    auto next = class_operand(true);
                    if (!next) return std::nullopt;
                    merge(set, next->set);
                }
            }
        }
        if (!at(U']')) return fail_class("unterminated character class");
        ++pos_;
        if (!negated) return fragment(set);
        // A negated class matches a single character, so a string of several characters has no
        // meaningful complement.
        if (!set.strings.empty()) return fail_class("negated class may contain strings");
        if (set.alternatives.empty()) {
            // This is "[^]", which matches any character. It needs its own text because PCRE2
            // would take the "]" after "[^" as a member of the class.
            if (set.body.empty()) return std::string(any_character);
            return "[^" + set.body + "]";
        }
        // Alternatives cannot go inside brackets, so the negation becomes "not one of these here,
        // then take any character".
        return "(?:(?!" + fragment(set) + ")" + std::string(any_character) + ")";
    }

    std::optional<std::string> fail_class(std::string message) {
        set_error(std::move(message));
        return std::nullopt;
    }

    // Moves the alternatives and strings out of the source, which should not be used afterwards.
    static void merge(ClassSet& into, ClassSet& from) {
        into.body += from.body;
        for (auto& alternative : from.alternatives) into.alternatives.push_back(std::move(alternative));
        for (auto& string : from.strings) into.strings.push_back(std::move(string));
    }

    static std::string fragment(const ClassSet& set) {
        std::vector<std::string> alternatives;
        // Strings are tried longest first, before the single characters.
        std::vector<std::u32string> strings = set.strings;
        // Strings of equal length cannot be prefixes of one another, so their order is free.
        std::sort(strings.begin(), strings.end(), [](const auto& a, const auto& b) {
            // Longest first matters because PCRE2 takes the first alternative that fits: with "ab"
            // before "abc", the longer string would be found only by backtracking.
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
        for (const auto& string : strings) {
            std::string literal;
            for (const char32_t c : string) literal += code_point_escape(c);
            alternatives.push_back(std::move(literal));
        }
        if (!set.body.empty()) alternatives.push_back("[" + set.body + "]");
        for (const auto& alternative : set.alternatives) alternatives.push_back(alternative);
        // An empty class such as "[]" matches nothing, and a negative look-ahead with no content
        // fails at each position.
        if (alternatives.empty()) return "(?!)";
        if (alternatives.size() == 1) return alternatives.front();
        std::string out = "(?:";
        for (std::size_t i = 0; i < alternatives.size(); ++i) {
            if (i > 0) out += "|";
            out += alternatives[i];
        }
        // The group is non-capturing, so the alternation stays contained without shifting the
        // numbers of the pattern's own groups.
        return out + ")";
    }

    struct Operand {
        ClassSet set;
        bool is_operand = true;  // false for a range, which set operations do not accept
    };

    // One member of a class: a nested class, a class escape, "\q{...}", a character or (when
    // `allow_range`) a range of characters.
    std::optional<Operand> class_operand(bool allow_range) {
        Operand operand;
        if (pos_ >= in_.size()) {
            set_error("unterminated character class");
            return std::nullopt;
        }
        if (at(U'[')) {
            ++pos_;
            auto nested = parse_class();
            if (!nested) return std::nullopt;
            // A nested class is already a finished fragment, perhaps with look-aheads, so it can
            // only be an alternative and not part of the bracketed body.
            operand.set.alternatives.push_back(std::move(*nested));
            return operand;
        }
        if (at(U'\\')) {
            // At the end of the text c is 0, which matches none of the cases below, so
            // class_set_character() gets to report the trailing backslash.
            const char32_t c = pos_ + 1 < in_.size() ? in_[pos_ + 1] : 0;
            if (const auto ranges = class_escape_ranges(c)) {
                pos_ += 2;
                operand.set.body = class_body(*ranges);
                return operand;
            }
            if (c == U'p' || c == U'P') {
                // Moves to the letter, where property_escape() expects the cursor.
                ++pos_;
                auto property = property_escape();
                if (!property) return std::nullopt;
                operand.set.body = std::move(*property);
                return operand;
            }
            if (c == U'q') {
                pos_ += 2;
                if (!string_disjunction(operand.set)) return std::nullopt;
                return operand;
            }
        }
        const auto low = class_set_character();
        if (!low) return std::nullopt;
        // A single hyphen makes a range, while a double one is left for the subtraction operator.
        // Both ends have to be characters, so "[a-\d]" fails as an invalid escape. "[a-f]" gives
        // "\x{61}-\x{66}", and equal ends are allowed.
        if (allow_range && at(U'-') && !at(U'-', 1)) {
            ++pos_;
            const auto high = class_set_character();
            if (!high) return std::nullopt;
            if (*high < *low) {
                set_error("range out of order in character class");
                return std::nullopt;
            }
            operand.set.body = code_point_escape(*low) + "-" + code_point_escape(*high);
            operand.is_operand = false;
            return operand;
        }
        operand.set.body = code_point_escape(*low);
        return operand;
    }

    std::optional<char32_t> class_set_character() {
        if (pos_ >= in_.size()) {
            set_error("unterminated character class");
            return std::nullopt;
        }
        const char32_t c = in_[pos_];
        if (c == U'\\') {
            ++pos_;
            if (pos_ >= in_.size()) {
                set_error("\\ at end of pattern");
                return std::nullopt;
            }
            return character_escape(true);
        }
        if (is_class_set_syntax_character(c)) {
            set_error("invalid character in character class");
            return std::nullopt;
        }
        // "[a!b]" is fine but "[a!!b]" is refused, as the dialect reserves doubled punctuation.
        if (is_class_set_double_punctuator_character(c) && at(c, 1)) {
            set_error("invalid set operation in character class");
            return std::nullopt;
        }
        ++pos_;
        return c;
    }

    // "\q{abc|d}": pos_ is after "\q".
    bool string_disjunction(ClassSet& set) {
        if (!at(U'{')) {
            set_error("invalid escape");
            return false;
        }
        ++pos_;
        std::u32string current;
        for (;;) {
            if (pos_ >= in_.size()) {
                set_error("unterminated class string disjunction");
                return false;
            }
            const char32_t c = in_[pos_];
            if (c == U'}' || c == U'|') {
                ++pos_;
                // A member of one character joins the class body like any other character; longer
                // ones are kept apart for fragment() to sort. "\q{abc|d}" adds "abc" to the
                // strings and "\x{64}" to the body.
                if (current.size() == 1) set.body += code_point_escape(current.front());
                else if (current.empty()) set.alternatives.emplace_back("");
                else set.strings.push_back(current);
                current.clear();
                if (c == U'}') return true;
                continue;
            }
            if (c == U'\\') {
                ++pos_;
                if (pos_ >= in_.size()) {
                    set_error("\\ at end of pattern");
                    return false;
                }
                const auto escaped = character_escape(true);
                if (!escaped) return false;
                current.push_back(*escaped);
                continue;
            }
            // Bare characters follow the same rules as in the class itself; "|" and "}" were dealt
            // with above.
            if (is_class_set_syntax_character(c) ||
                (is_class_set_double_punctuator_character(c) && at(c, 1))) {
                set_error("invalid character in class string disjunction");
                return false;
            }
            current.push_back(c);
            ++pos_;
        }
    }

    // Held as code points rather than bytes, so ranges, comparisons and cursor steps deal in whole
    // characters.
    std::u32string in_;
    std::size_t pos_ = 0;
    std::string out_;
    std::uint32_t capture_groups_ = 0;
    static constexpr int max_class_depth = 64;
    // Counts the classes open at the moment; nested ones return through parse_class(), which
    // lowers it again.
    int class_depth_ = 0;
    std::optional<PatternError> error_;
};

}  // namespace

std::expected<std::string, PatternError> translate_regexp(std::string_view source) {
    // Each call uses a fresh Translator, as run() moves the output out and leaves the cursor at
    // the end.
    return Translator(source).run();
}

}  // namespace kestrona::urlpattern
