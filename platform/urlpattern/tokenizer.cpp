/*
 * Splits a pattern text, already decoded to code points, into a flat list of tokens that ends with
 * an end token. One loop looks at the code point at the current position and either emits a
 * one-character token or hands over to a scanner for escapes, names or parenthesised expressions.
 * Those scanners share the cursor with the loop, and each token they add moves it to where the
 * next one starts. The policy decides what malformed input does: strict stops with an error,
 * otherwise an invalid_char token is recorded and scanning goes on.
 */
#include "platform/urlpattern/tokenizer.h"

#include "platform/urlpattern/code_points.h"
#include "platform/urlpattern/name_code_points.h"

namespace kestrona::urlpattern {

namespace {

class Tokenizer {
public:
    Tokenizer(std::u32string_view input, TokenizePolicy policy) : input_(input), policy_(policy) {}

    // Moves the token list out at the end, so an instance is good for a single run.
    std::expected<std::vector<Token>, PatternError> run() {
        while (index_ < input_.size()) {
            seek_and_get_next(index_);
            if (code_point_ == U'*') {
                add_default(TokenType::asterisk);
            } else if (code_point_ == U'+' || code_point_ == U'?') {
                add_default(TokenType::other_modifier);
            } else if (code_point_ == U'\\') {
                if (!escaped_char()) return std::unexpected(*error_);
            } else if (code_point_ == U'{') {
                add_default(TokenType::open);
            } else if (code_point_ == U'}') {
                add_default(TokenType::close);
            } else if (code_point_ == U':') {
                if (!name()) return std::unexpected(*error_);
            } else if (code_point_ == U'(') {
                if (!regexp()) return std::unexpected(*error_);
            } else {
                add_default(TokenType::character);
            }
        }
        // Here index_ equals the input size, which substr accepts as a start for an empty value.
        add(TokenType::end, index_, index_, 0);
        return std::move(tokens_);
    }

private:
    void get_next() { code_point_ = input_[next_index_++]; }
    void seek_and_get_next(std::size_t index) {
        next_index_ = index;
        get_next();
    }

    // The token records index_, where its syntax begins, while the value may start later: ":id" is
    // stored with the position of ":" and the value "id". Positions count code points, not UTF-8
    // bytes.
    void add(TokenType type, std::size_t next_position, std::size_t value_position,
             std::size_t value_length) {
        tokens_.push_back(
            Token{type, index_, encode_utf8(input_.substr(value_position, value_length))});
        index_ = next_position;
    }
    void add_default(TokenType type) { add(type, next_index_, index_, next_index_ - index_); }

    // Returns false when the strict policy turns the problem into an error.
    bool tokenizing_error(std::size_t next_position, std::size_t value_position) {
        if (policy_ == TokenizePolicy::strict) {
            error_ = PatternError{"invalid pattern syntax at position " +
                                  std::to_string(value_position)};
            return false;
        }
        add(TokenType::invalid_char, next_position, value_position, next_position - value_position);
        return true;
    }

    bool escaped_char() {
        // A backslash in last place has nothing to escape, and get_next() does no bounds check of
        // its own.
        if (index_ == input_.size() - 1) return tokenizing_error(next_index_, index_);
        const std::size_t escaped_index = next_index_;
        get_next();
        add(TokenType::escaped_char, next_index_, escaped_index, next_index_ - escaped_index);
        return true;
    }

    bool name() {
        std::size_t name_position = next_index_;
        const std::size_t name_start = name_position;
        while (name_position < input_.size()) {
            seek_and_get_next(name_position);
            // The flag marks the first code point, which is judged separately from later ones. On
            // a break next_index_ is already past the rejected code point, so the end is taken
            // from name_position: ":id/" gives 3, and "/" is read again as its own token.
            if (!is_valid_name_code_point(code_point_, name_position == name_start)) break;
            name_position = next_index_;
        }
        if (name_position <= name_start) return tokenizing_error(name_start, index_);
        add(TokenType::name, name_position, name_start, name_position - name_start);
        return true;
    }

    // Each failure resumes at start, so under the lenient policy only the "(" becomes invalid and
    // the text after it is tokenized afresh.
    bool regexp() {
        std::size_t depth = 1;
        std::size_t position = next_index_;
        const std::size_t start = position;
        while (position < input_.size()) {
            seek_and_get_next(position);
            if (code_point_ > 0x7F) return tokenizing_error(start, index_);
            if (position == start && code_point_ == U'?') return tokenizing_error(start, index_);
            if (code_point_ == U'\\') {
                if (position == input_.size() - 1) return tokenizing_error(start, index_);
                get_next();
                if (code_point_ > 0x7F) return tokenizing_error(start, index_);
                // Stepping over both code points keeps "\)" and "\(" out of the depth count.
                position = next_index_;
                continue;
            }
            if (code_point_ == U')') {
                --depth;
                if (depth == 0) {
                    position = next_index_;
                    break;
                }
            } else if (code_point_ == U'(') {
                ++depth;
                if (position == input_.size() - 1) return tokenizing_error(start, index_);
                const std::size_t temporary_position = next_index_;
                get_next();
                // Only non-capturing constructs may nest: capture numbering belongs to the pattern.
                if (code_point_ != U'?') return tokenizing_error(start, index_);
                // Undoes the peek so that "?" is read again as ordinary content.
                next_index_ = temporary_position;
            }
            position = next_index_;
        }
        if (depth != 0) return tokenizing_error(start, index_);
        // Drops the closing parenthesis: for "(ab)" start is 1 and position 4, giving length 2.
        // "()" gives 0 and is refused.
        const std::size_t length = position - start - 1;
        if (length == 0) return tokenizing_error(start, index_);
        add(TokenType::regexp, position, start, length);
        return true;
    }

    std::u32string_view input_;
    TokenizePolicy policy_;
    std::vector<Token> tokens_;
    std::size_t index_ = 0;
    std::size_t next_index_ = 0;
    char32_t code_point_ = 0;
    // Set only when tokenizing_error() returns false, which is what lets run() dereference it
    // unchecked.
    std::optional<PatternError> error_;
};

}  // namespace

std::expected<std::vector<Token>, PatternError> tokenize(std::u32string_view input,
                                                         TokenizePolicy policy) {
    return Tokenizer(input, policy).run();
}

}  // namespace kestrona::urlpattern
