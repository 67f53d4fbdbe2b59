/*
 * Turns the text of one component pattern into a part list. The text is decoded and tokenized
 * first, then a single forward pass over the tokens tries, at each position, a group with an
 * optional leading character, then plain text, then a braced group, then the end token. Plain text
 * gathers in a pending buffer and becomes one fixed-text part only when another part or the end
 * follows, so the encoding callback sees a literal run whole. Group names are collected along the
 * way to refuse duplicates, and the first error ends the parse.
 */
#include "platform/urlpattern/pattern_parser.h"

#include <optional>
#include <set>
#include <vector>

#include "platform/urlpattern/code_points.h"
#include "platform/urlpattern/regexp_generation.h"
#include "platform/urlpattern/tokenizer.h"

namespace kestrona::urlpattern {

namespace {

class PatternParser {
public:
    // The options are kept by reference, so they must outlive the parser. The segment wildcard is
    // built once here because add_part() compares custom expressions with it.
    PatternParser(std::vector<Token> tokens, const ComponentOptions& options, EncodingCallback encode)
        : tokens_(std::move(tokens)),
          options_(options),
          encode_(encode),
          segment_wildcard_(segment_wildcard_regexp(options)) {}

    std::expected<PartList, PatternError> run() {
        while (index_ < tokens_.size()) {
            const Token* char_token = try_consume(TokenType::character);
            const Token* name_token = try_consume(TokenType::name);
            const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
            if (name_token != nullptr || regexp_or_wildcard != nullptr) {
                std::string prefix = char_token != nullptr ? char_token->value : std::string();
                // Only the component's own prefix character belongs to the group. In a path,
                // "/:id" keeps "/" as the prefix, while in "a:id" the "a" goes back to the pending
                // text and the group has no prefix.
                if (!prefix.empty() && prefix != options_.prefix) {
                    pending_fixed_value_ += prefix;
                    prefix.clear();
                }
                if (!flush_pending_fixed_value()) return fail();
                const Token* modifier_token = try_consume_modifier();
                if (!add_part(prefix, name_token, regexp_or_wildcard, "", modifier_token)) return fail();
                continue;
            }
            // No group followed, so the character already consumed above is ordinary text and must
            // not be lost.
            const Token* fixed_token = char_token;
            if (fixed_token == nullptr) fixed_token = try_consume(TokenType::escaped_char);
            if (fixed_token != nullptr) {
                pending_fixed_value_ += fixed_token->value;
                continue;
            }
            if (try_consume(TokenType::open) != nullptr) {
                // Inside braces any run of text may be the prefix, not just the component's prefix
                // character. For "{a:id\b}" the prefix is "a", the name "id" and the suffix "b".
                const std::string prefix = consume_text();
                const Token* inner_name = try_consume(TokenType::name);
                const Token* inner_regexp = try_consume_regexp_or_wildcard(inner_name);
                const std::string suffix = consume_text();
                if (try_consume(TokenType::close) == nullptr) {
                    error_ = PatternError{"missing \"}\" after a group"};
                    return fail();
                }
                const Token* modifier_token = try_consume_modifier();
                if (!add_part(prefix, inner_name, inner_regexp, suffix, modifier_token)) return fail();
                continue;
            }
            // Nothing else fits here, so only the end token is acceptable. The flush comes first
            // because literal text at the end of the pattern has no later part to trigger it.
            if (!flush_pending_fixed_value()) return fail();
            if (try_consume(TokenType::end) == nullptr) {
                error_ = PatternError{"unexpected \"" + tokens_[index_].value + "\" in pattern"};
                return fail();
            }
        }
        return std::move(parts_);
    }

private:
    // Reads error_ without a check, so each path that leads here has to set it first.
    std::unexpected<PatternError> fail() { return std::unexpected(*error_); }

    // Advances only on a match, so a failed try costs nothing and callers can test one kind after
    // another. The returned pointers stay valid because tokens_ is not changed after construction.
    const Token* try_consume(TokenType type) {
        if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
        return &tokens_[index_++];
    }
    const Token* try_consume_modifier() {
        const Token* token = try_consume(TokenType::other_modifier);
        return token != nullptr ? token : try_consume(TokenType::asterisk);
    }
    const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
        const Token* token = try_consume(TokenType::regexp);
        // An asterisk counts as a wildcard only when no name or expression came before it. In
        // ":id*" it is left in place for try_consume_modifier(), which reads it as "zero or more".
        if (name_token == nullptr && token == nullptr) token = try_consume(TokenType::asterisk);
        return token;
    }
    std::string consume_text() {
        std::string result;
        for (;;) {
            const Token* token = try_consume(TokenType::character);
            if (token == nullptr) token = try_consume(TokenType::escaped_char);
            if (token == nullptr) break;
            result += token->value;
        }
        return result;
    }

    std::optional<std::string> encode(std::string_view value) {
        auto encoded = encode_(value);
        if (!encoded) {
            error_ = encoded.error();
            return std::nullopt;
        }
        return std::move(*encoded);
    }

    bool flush_pending_fixed_value() {
        if (pending_fixed_value_.empty()) return true;
        auto encoded = encode(pending_fixed_value_);
        if (!encoded) return false;
        pending_fixed_value_.clear();
        parts_.push_back(Part{PartType::fixed_text, std::move(*encoded), Modifier::none, {}, {}, {}});
        return true;
    }

    bool add_part(const std::string& prefix, const Token* name_token, const Token* regexp_or_wildcard,
                  const std::string& suffix, const Token* modifier_token) {
        Modifier modifier = Modifier::none;
        if (modifier_token != nullptr) {
            if (modifier_token->value == "?") modifier = Modifier::optional;
            else if (modifier_token->value == "*") modifier = Modifier::zero_or_more;
            else if (modifier_token->value == "+") modifier = Modifier::one_or_more;
        }
        // Braces without a modifier have no effect on plain text, so it rejoins the pending run:
        // "a{b}c" ends up as the single fixed part "abc".
        if (name_token == nullptr && regexp_or_wildcard == nullptr && modifier == Modifier::none) {
            pending_fixed_value_ += prefix;
            return true;
        }
        if (!flush_pending_fixed_value()) return false;
        if (name_token == nullptr && regexp_or_wildcard == nullptr) {
            // A "{text}?" group: optional or repeated literal text. The suffix is empty here, as
            // the text of a group without a name or expression was all read as its prefix.
            if (prefix.empty()) return true;
            auto encoded = encode(prefix);
            if (!encoded) return false;
            parts_.push_back(Part{PartType::fixed_text, std::move(*encoded), modifier, {}, {}, {}});
            return true;
        }
        std::string regexp_value;
        // A bare name stands for one segment and an asterisk for anything. Both are spelled out as
        // expressions first, so that the comparison below treats them like the same expression
        // written by hand.
        if (regexp_or_wildcard == nullptr) {
            regexp_value = segment_wildcard_;
        } else if (regexp_or_wildcard->type == TokenType::asterisk) {
            regexp_value = full_wildcard_regexp;
        } else {
            regexp_value = regexp_or_wildcard->value;
        }
        PartType type = PartType::regexp;
        // A hand-written expression equal to a built-in one gets the built-in type, so "(.*)" and
        // "*" give the same part. The value is cleared because the type alone now says what to
        // match.
        if (regexp_value == segment_wildcard_) {
            type = PartType::segment_wildcard;
            regexp_value.clear();
        } else if (regexp_value == full_wildcard_regexp) {
            type = PartType::full_wildcard;
            regexp_value.clear();
        }
        std::string name;
        if (name_token != nullptr) {
            name = name_token->value;
        } else {
            name = std::to_string(next_numeric_name_++);
        }
        if (!names_.insert(name).second) {
            error_ = PatternError{"duplicate group name \"" + name + "\""};
            return false;
        }
        // Prefix and suffix are literal text and pass through the encoder, each on its own. The
        // custom expression is stored as written.
        auto encoded_prefix = encode(prefix);
        if (!encoded_prefix) return false;
        auto encoded_suffix = encode(suffix);
        if (!encoded_suffix) return false;
        parts_.push_back(Part{type, std::move(regexp_value), modifier, std::move(name),
                              std::move(*encoded_prefix), std::move(*encoded_suffix)});
        return true;
    }

    std::vector<Token> tokens_;
    const ComponentOptions& options_;
    EncodingCallback encode_;
    std::string segment_wildcard_;
    PartList parts_;
    std::set<std::string> names_;
    std::string pending_fixed_value_;
    std::size_t index_ = 0;
    std::size_t next_numeric_name_ = 0;
    std::optional<PatternError> error_;
};

}  // namespace

std::expected<PartList, PatternError> parse_pattern_string(std::string_view input,
                                                           const ComponentOptions& options,
                                                           EncodingCallback encode) {
    auto tokens = tokenize(decode_utf8(input), TokenizePolicy::strict);
    if (!tokens) return std::unexpected(tokens.error());
    return PatternParser(std::move(*tokens), options, encode).run();
}

}  // namespace kestrona::urlpattern
