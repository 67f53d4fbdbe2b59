/*
 * Cuts one pattern text, such as a whole URL with wildcards, into the component texts of a
 * UrlPatternInit. The text is decoded and tokenized once; a state machine then walks the tokens,
 * and at a separator it stores the text since component_start_ and changes state. Where only later
 * tokens can tell what came first, it scans ahead and rewinds to read the same tokens again. The
 * pieces remain pattern text: only the scheme is compiled here, to learn whether it is special.
 */
#include "platform/urlpattern/constructor_string_parser.h"

#include <vector>

#include "platform/urlpattern/canonicalize.h"
#include "platform/urlpattern/code_points.h"
#include "platform/urlpattern/component.h"
#include "platform/urlpattern/tokenizer.h"

namespace kestrona::urlpattern {

namespace {

// init and authority are lookahead states without a field of their own: the first searches for a
// scheme, the second for an "@" that shows there are credentials.
enum class State { init, protocol, authority, username, password, hostname, port, pathname, search, hash, done };

// run() works once, since it moves the result out. tokens_ must not be empty, as safe_token falls
// back to its last element.
class ConstructorStringParser {
public:
    ConstructorStringParser(std::u32string input, std::vector<Token> tokens)
        : input_(std::move(input)), tokens_(std::move(tokens)) {}

    std::expected<UrlPatternInit, PatternError> run() {
        while (token_index_ < tokens_.size()) {
            // change_state and rewind place token_index_ themselves and set this to 0, so that the
            // addition ending the pass does not skip a token.
            token_increment_ = 1;
            if (tokens_[token_index_].type == TokenType::end) {
                if (state_ == State::init) {
                    // No scheme: the whole text is a path, or a query or fragment on its own.
                    rewind();
                    if (is_hash_prefix()) change_state(State::hash, 1);
                    else if (is_search_prefix()) change_state(State::search, 1);
                    else change_state(State::pathname, 0);
                    token_index_ += token_increment_;
                    continue;
                }
                if (state_ == State::authority) {
                    rewind_and_set_state(State::hostname);
                    token_index_ += token_increment_;
                    continue;
                }
                change_state(State::done, 0);
                break;
            }
            // Separators inside "{...}" belong to the group, so its tokens are passed over until
            // the depth is 0 again.
            if (is_group_open()) {
                ++group_depth_;
                token_index_ += token_increment_;
                continue;
            }
            if (group_depth_ > 0) {
                if (is_group_close()) {
                    --group_depth_;
                } else {
                    token_index_ += token_increment_;
                    continue;
                }
            }
            if (!step()) return std::unexpected(*error_);
            token_index_ += token_increment_;
        }
        // A host without a port means the default port, whose canonical form is the empty string.
        if (result_.hostname && !result_.port) result_.port = "";
        return std::move(result_);
    }

private:
    // Handles one token outside groups. False means the scheme did not compile; error_ is then
    // set, which run() relies on.
    bool step() {
        switch (state_) {
            case State::init:
                // Starts over so that the protocol state meets the same ":" again and stores the
                // text before it.
                if (is_protocol_suffix()) rewind_and_set_state(State::protocol);
                break;
            case State::protocol:
                if (is_protocol_suffix()) {
                    // Must come before change_state, which moves component_start_.
                    if (!compute_protocol_matches_special_scheme()) return false;
                    State next = State::pathname;
                    std::size_t skip = 1;
                    // Skips ":" and both slashes. Without slashes a special scheme still has an
                    // authority: "https:1.2" gives the host "1.2", whereas "data:1" gives the path
                    // "1".
                    if (next_is_authority_slashes()) {
                        next = State::authority;
                        skip = 3;
                    } else if (protocol_matches_special_scheme_) {
                        next = State::authority;
                    }
                    change_state(next, skip);
                }
                break;
            case State::authority:
                if (is_identity_terminator()) {
                    rewind_and_set_state(State::username);
                } else if (is_pathname_start() || is_search_prefix() || is_hash_prefix()) {
                    rewind_and_set_state(State::hostname);
                }
                break;
            case State::username:
                if (is_password_prefix()) change_state(State::password, 1);
                else if (is_identity_terminator()) change_state(State::hostname, 1);
                break;
            case State::password:
                if (is_identity_terminator()) change_state(State::hostname, 1);
                break;
            // Colons inside "[::1]" do not start a port. Skip 0 keeps the "/" as part of the
            // pathname, while skip 1 drops ":", "?" and "#", which the fields do not hold.
            case State::hostname:
                if (is_ipv6_open()) ++ipv6_bracket_depth_;
                else if (is_ipv6_close()) --ipv6_bracket_depth_;
                else if (is_port_prefix() && ipv6_bracket_depth_ == 0) change_state(State::port, 1);
                else if (is_pathname_start()) change_state(State::pathname, 0);
                else if (is_search_prefix()) change_state(State::search, 1);
                else if (is_hash_prefix()) change_state(State::hash, 1);
                break;
            case State::port:
                if (is_pathname_start()) change_state(State::pathname, 0);
                else if (is_search_prefix()) change_state(State::search, 1);
                else if (is_hash_prefix()) change_state(State::hash, 1);
                break;
            case State::pathname:
                if (is_search_prefix()) change_state(State::search, 1);
                else if (is_hash_prefix()) change_state(State::hash, 1);
                break;
            case State::search:
                if (is_hash_prefix()) change_state(State::hash, 1);
                break;
            case State::hash:
            case State::done:
                break;
        }
        return true;
    }

    // Null for init, authority and done, for which change_state stores nothing.
    std::optional<std::string>* field(State state) {
        switch (state) {
            case State::protocol: return &result_.protocol;
            case State::username: return &result_.username;
            case State::password: return &result_.password;
            case State::hostname: return &result_.hostname;
            case State::port: return &result_.port;
            case State::pathname: return &result_.pathname;
            case State::search: return &result_.search;
            case State::hash: return &result_.hash;
            default: return nullptr;
        }
    }

    static bool is_one_of(State state, std::initializer_list<State> states) {
        for (const State s : states) {
            if (s == state) return true;
        }
        return false;
    }

    void change_state(State new_state, std::size_t skip) {
        if (auto* target = field(state_)) *target = make_component_string();
        // Reaching the end fills nothing in, so components after the last one named stay unset.
        // Nor does leaving init: "?q" alone leaves the pathname unset.
        if (state_ != State::init && new_state != State::done) {
            // Components between the ones the text names are empty rather than wildcards.
            const bool before_host = is_one_of(
                state_, {State::protocol, State::authority, State::username, State::password});
            const bool through_port = before_host || is_one_of(state_, {State::hostname, State::port});
            if (before_host &&
                is_one_of(new_state, {State::port, State::pathname, State::search, State::hash}) &&
                !result_.hostname) {
                result_.hostname = "";
            }
            if (through_port && is_one_of(new_state, {State::search, State::hash}) &&
                !result_.pathname) {
                result_.pathname = protocol_matches_special_scheme_ ? "/" : "";
            }
            if ((through_port || state_ == State::pathname) && new_state == State::hash &&
                !result_.search) {
                result_.search = "";
            }
        }
        state_ = new_state;
        token_index_ += skip;
        // Set after the skip, so the separator is not part of the next component.
        component_start_ = token_index_;
        token_increment_ = 0;
    }

    void rewind() {
        token_index_ = component_start_;
        token_increment_ = 0;
    }
    void rewind_and_set_state(State state) {
        rewind();
        state_ = state;
    }

    // Lookahead for the two slashes may run past the end; it then gets the last token.
    const Token& safe_token(std::size_t index) const {
        return index < tokens_.size() ? tokens_[index] : tokens_.back();
    }
    // The type counts as well as the text: a name, regexp or modifier token is refused here even
    // if its text equals the separator.
    bool is_non_special_pattern_char(std::size_t index, std::string_view value) const {
        const Token& token = safe_token(index);
        if (token.value != value) return false;
        return token.type == TokenType::character || token.type == TokenType::escaped_char ||
               token.type == TokenType::invalid_char;
    }
    bool is_protocol_suffix() const { return is_non_special_pattern_char(token_index_, ":"); }
    bool next_is_authority_slashes() const {
        return is_non_special_pattern_char(token_index_ + 1, "/") &&
               is_non_special_pattern_char(token_index_ + 2, "/");
    }
    bool is_identity_terminator() const { return is_non_special_pattern_char(token_index_, "@"); }
    bool is_password_prefix() const { return is_non_special_pattern_char(token_index_, ":"); }
    bool is_port_prefix() const { return is_non_special_pattern_char(token_index_, ":"); }
    bool is_pathname_start() const { return is_non_special_pattern_char(token_index_, "/"); }
    // A "?" may arrive as a modifier token, which the first test refuses, so the token before it
    // decides: in "/:id?" it makes the group optional, in "/a?x" it starts the query.
    bool is_search_prefix() const {
        if (is_non_special_pattern_char(token_index_, "?")) return true;
        if (tokens_[token_index_].value != "?") return false;
        // A "?" modifier after a group belongs to the group; elsewhere it starts the query.
        if (token_index_ == 0) return true;
        const TokenType previous = safe_token(token_index_ - 1).type;
        return previous != TokenType::name && previous != TokenType::regexp &&
               previous != TokenType::close && previous != TokenType::asterisk;
    }
    bool is_hash_prefix() const { return is_non_special_pattern_char(token_index_, "#"); }
    bool is_group_open() const { return tokens_[token_index_].type == TokenType::open; }
    bool is_group_close() const { return tokens_[token_index_].type == TokenType::close; }
    bool is_ipv6_open() const { return is_non_special_pattern_char(token_index_, "["); }
    bool is_ipv6_close() const { return is_non_special_pattern_char(token_index_, "]"); }

    // Token positions count code points, so the cut is made on input_ and encoded afterwards.
    std::string make_component_string() const {
        const std::size_t start = safe_token(component_start_).index;
        const std::size_t end = tokens_[token_index_].index;
        if (end <= start) return std::string();
        return encode_utf8(std::u32string_view(input_).substr(start, end - start));
    }

    // Compiles the text before the current ":" as a pattern of its own, since a scheme may hold
    // groups, as in "http{s}?".
    bool compute_protocol_matches_special_scheme() {
        const std::string protocol = make_component_string();
        auto component = compile_component(protocol, canonicalize_protocol, default_options(),
                                           CompileSpeed::once);
        if (!component) {
            error_ = component.error();
            return false;
        }
        protocol_matches_special_scheme_ = matches_special_scheme(*component);
        return true;
    }

    std::u32string input_;
    std::vector<Token> tokens_;
    UrlPatternInit result_;
    std::size_t component_start_ = 0;
    std::size_t token_index_ = 0;
    std::size_t token_increment_ = 1;
    std::size_t group_depth_ = 0;
    std::ptrdiff_t ipv6_bracket_depth_ = 0;
    bool protocol_matches_special_scheme_ = false;
    State state_ = State::init;
    std::optional<PatternError> error_;
};

}  // namespace

std::expected<UrlPatternInit, PatternError> parse_constructor_string(std::string_view input) {
    std::u32string code_points = decode_utf8(input);
    auto tokens = tokenize(code_points, TokenizePolicy::lenient);
    if (!tokens) return std::unexpected(tokens.error());
    // The parser needs the very string that was tokenized, as token positions refer to it; it is
    // moved only after tokenize has read it.
    return ConstructorStringParser(std::move(code_points), std::move(*tokens)).run();
}

}  // namespace kestrona::urlpattern
