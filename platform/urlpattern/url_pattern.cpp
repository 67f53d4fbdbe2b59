/*
 * Compiles URL patterns into eight component matchers and runs them against URLs. A text pattern
 * is first parsed into the dictionary form, which is then canonicalised, filled up with wildcards
 * and compiled component by component into an Impl. The exec overloads reduce their input to eight
 * plain strings and hand them to match_all, which gathers the captured groups, while test asks the
 * same questions of a parsed URL without building a result. A URL part that is absent is matched
 * as the empty string.
 */
#include "platform/urlpattern/url_pattern.h"

#include <array>

#include "platform/urlpattern/canonicalize.h"
#include "platform/urlpattern/code_points.h"
#include "platform/urlpattern/component.h"
#include "platform/urlpattern/constructor_string_parser.h"
#include "platform/urlpattern/process_init.h"

namespace kestrona::urlpattern {

// The compiled components of a pattern; the matching code below takes them without naming the
// class's private part. (Not in an anonymous namespace: the class's Impl derives from it.)
struct Components {
    Component protocol, username, password, hostname, port, pathname, search, hash;
};

// Adds nothing of its own; deriving lets *impl_ be passed to match_all as a plain Components.
struct UrlPattern::Impl : Components {};

namespace {

// The texts a page would pass are scalar-value strings; ours may carry any bytes.
std::optional<std::string> scalar(const std::optional<std::string>& value) {
    // Unset has to stay unset here: compile later turns an unset member into "*", while a present
    // "" remains an empty pattern.
    if (!value) return std::nullopt;
    return to_scalar_values(*value);
}

UrlPatternInit scalar(const UrlPatternInit& init) {
    // The values are positional and must follow the order in which UrlPatternInit declares its
    // members. They share one type, so a swap would still compile.
    return UrlPatternInit{scalar(init.protocol), scalar(init.username), scalar(init.password),
                          scalar(init.hostname), scalar(init.port),     scalar(init.pathname),
                          scalar(init.search),   scalar(init.hash),     scalar(init.base_url)};
}

// A host pattern written as an IPv6 address keeps its brackets and colons as they are.
bool is_ipv6_hostname_pattern(std::string_view input) {
    // The next test reads input[1], so shorter texts are turned away first; a lone "[" is not
    // taken for an address.
    if (input.size() < 2) return false;
    // "[::1]" counts, and so does "{[::1]}", where a group brace comes before the bracket, or a
    // bracket escaped with a backslash.
    return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

// Pairs captures with names by position: captures[i] belongs to group_names[i], so the component
// needs at least as many names as there are captures. The captures are taken by value so that
// their texts can be moved into the map.
ComponentResult component_result(const Component& component, std::string_view input,
                                 Captures captures) {
    ComponentResult result;
    result.input = std::string(input);
    for (std::size_t i = 0; i < captures.size(); ++i) {
        result.groups[component.group_names[i]] = std::move(captures[i]);
    }
    return result;
}

// The texts to match, one per component. The code below fills this by position, so reordering the
// members would silently swap inputs.
struct Inputs {
    std::string protocol, username, password, hostname, port, pathname, search, hash;
};

}  // namespace

UrlPattern::UrlPattern(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The moves and the destructor are defined here, where Impl is complete, because unique_ptr cannot
// delete the incomplete type that the header declares. A moved-from pattern has a null impl_,
// which the methods dereference unchecked, so it may only be assigned to or destroyed.
UrlPattern::UrlPattern(UrlPattern&&) noexcept = default;
UrlPattern& UrlPattern::operator=(UrlPattern&&) noexcept = default;
UrlPattern::~UrlPattern() = default;

std::expected<UrlPattern, PatternError> UrlPattern::compile(std::string_view pattern,
                                                            std::optional<std::string_view> base_url,
                                                            UrlPatternOptions options) {
    auto init = parse_constructor_string(to_scalar_values(pattern));
    if (!init) return std::unexpected(init.error());
    // A text such as "/books/:id" names no protocol, and without a base there is nothing to take
    // one from.
    if (!base_url && !init->protocol) {
        return std::unexpected(PatternError{"a relative pattern needs a base URL"});
    }
    // The base goes in unconverted because the overload called next passes base_url through scalar
    // with the other members.
    if (base_url) init->base_url = std::string(*base_url);
    return compile(*init, options);
}

// Stops at the first component that does not compile and returns its error; the partly filled Impl
// is then dropped, so a caller never sees a half-built pattern.
std::expected<UrlPattern, PatternError> UrlPattern::compile(const UrlPatternInit& init,
                                                            UrlPatternOptions options) {
    auto processed = process_init(scalar(init), InitType::pattern);
    if (!processed) return std::unexpected(processed.error());
    // Whatever the pattern does not mention matches anything.
    for (auto* member : {&processed->protocol, &processed->username, &processed->password,
                         &processed->hostname, &processed->port, &processed->pathname,
                         &processed->search, &processed->hash}) {
        // From here on the eight members are set, which the unchecked dereferences below rely on.
        // A member that is present but empty is left as it is.
        if (!*member) *member = "*";
    }
    const std::string& protocol = *processed->protocol;
    if (url::is_special_scheme(protocol)) {
        const auto default_port = url::default_port(protocol);
        // A parsed URL leaves out its scheme's default port, and inputs_of turns that absence into
        // "". Protocol "https" with port "443" therefore becomes port "", or it would not match
        // the very URLs it names.
        if (default_port && *processed->port == std::to_string(*default_port)) processed->port = "";
    }

    auto impl = std::make_unique<Impl>();
    // Returns the error, or nullopt on success, so that each call below can test and return it in
    // one if. The target is assigned only on success.
    const auto compile_into = [](Component& target, const std::string& input, EncodingCallback encode,
                                 const ComponentOptions& component_options) -> std::optional<PatternError> {
        auto component = compile_component(input, encode, component_options);
        if (!component) return component.error();
        target = std::move(*component);
        return std::nullopt;
    };
    if (auto e = compile_into(impl->protocol, protocol, canonicalize_protocol, default_options())) {
        return std::unexpected(*e);
    }
    if (auto e = compile_into(impl->username, *processed->username, canonicalize_username,
                              default_options())) {
        return std::unexpected(*e);
    }
    if (auto e = compile_into(impl->password, *processed->password, canonicalize_password,
                              default_options())) {
        return std::unexpected(*e);
    }
    const std::string& hostname = *processed->hostname;
    // The bracketed form needs its own canonicaliser, chosen from the pattern text before
    // compiling.
    if (auto e = compile_into(impl->hostname, hostname,
                              is_ipv6_hostname_pattern(hostname) ? canonicalize_ipv6_hostname
                                                                 : canonicalize_hostname,
                              hostname_options())) {
        return std::unexpected(*e);
    }
    if (auto e = compile_into(impl->port, *processed->port, canonicalize_port_without_protocol,
                              default_options())) {
        return std::unexpected(*e);
    }
    // Case folding applies to path, query and fragment only: schemes and hosts are already
    // lower case after canonicalisation.
    ComponentOptions compile_options = default_options();
    compile_options.ignore_case = options.ignore_case;
    // This inspects the compiled protocol component, so the protocol has to be compiled before the
    // pathname. The answer selects both the options and the canonicaliser: hierarchical path rules
    // for special schemes, opaque path rules for the others.
    if (matches_special_scheme(impl->protocol)) {
        ComponentOptions path_options = pathname_options();
        path_options.ignore_case = options.ignore_case;
        if (auto e = compile_into(impl->pathname, *processed->pathname, canonicalize_pathname,
                                  path_options)) {
            return std::unexpected(*e);
        }
    } else if (auto e = compile_into(impl->pathname, *processed->pathname,
                                     canonicalize_opaque_pathname, compile_options)) {
        return std::unexpected(*e);
    }
    if (auto e = compile_into(impl->search, *processed->search, canonicalize_search, compile_options)) {
        return std::unexpected(*e);
    }
    if (auto e = compile_into(impl->hash, *processed->hash, canonicalize_hash, compile_options)) {
        return std::unexpected(*e);
    }
    return UrlPattern(std::move(impl));
}

namespace {

// Declared ahead because the exec overloads use it before its definition further down.
std::optional<MatchResult> match_all(const Components& impl, const Inputs& in);

// Flattens a parsed URL into match texts. An absent host, port, query or fragment becomes "", so a
// component pattern of "" accepts it; a port of 8080 becomes "8080".
Inputs inputs_of(const url::Url& url) {
    return Inputs{url.scheme(),
                  url.username(),
                  url.password(),
                  url.host().value_or(""),
                  url.port() ? std::to_string(*url.port()) : std::string(),
                  url.pathname(),
                  url.query().value_or(""),
                  url.fragment().value_or("")};
}

}  // namespace

std::optional<MatchResult> UrlPattern::exec(std::string_view input,
                                            std::optional<std::string_view> base_url) const {
    // Declared outside the if because the parse below takes a pointer to it.
    std::optional<url::Url> base;
    if (base_url) {
        auto parsed = url::parse(to_scalar_values(*base_url));
        // A base that does not parse means no match, even when the input is a complete URL that
        // would not need it.
        if (!parsed) return std::nullopt;
        base = std::move(*parsed);
    }
    const auto url = url::parse(to_scalar_values(input), base ? &*base : nullptr);
    if (!url) return std::nullopt;
    return exec(*url);
}

// Dereferences the processed members unchecked, and so depends on process_init setting the eight
// of them for InitType::url.
std::optional<MatchResult> UrlPattern::exec(const UrlPatternInit& input) const {
    const auto processed = process_init(scalar(input), InitType::url);
    if (!processed) return std::nullopt;
    return match_all(*impl_, Inputs{*processed->protocol, *processed->username, *processed->password,
                                    *processed->hostname, *processed->port, *processed->pathname,
                                    *processed->search, *processed->hash});
}

std::optional<MatchResult> UrlPattern::exec(const url::Url& input) const {
    return match_all(*impl_, inputs_of(input));
}

// Succeeds only if the eight components accept their texts, so the order of the checks affects the
// cost and not the verdict. A change to how inputs_of derives a text must be repeated here, or
// test and exec would disagree.
bool UrlPattern::test(const url::Url& input) const {
    // Access control asks this for every request from a remote page: cheapest components first.
    const Components& c = *impl_;
    if (!test_component(c.protocol, input.scheme())) return false;
    const auto& host = input.host();
    // An absent host is tested as the empty text, as in inputs_of.
    if (!test_component(c.hostname, host ? std::string_view(*host) : std::string_view())) return false;
    const std::string port = input.port() ? std::to_string(*input.port()) : std::string();
    if (!test_component(c.port, port)) return false;
    if (!test_component(c.username, input.username())) return false;
    if (!test_component(c.password, input.password())) return false;
    // A parsed hierarchical path is percent-encoded, so it holds no line terminator and "*"
    // accepts it without serialising it first.
    if (!c.pathname.is_lone_wildcard || input.has_opaque_path()) {
        if (!test_component(c.pathname, input.pathname())) return false;
    }
    const auto& query = input.query();
    if (!test_component(c.search, query ? std::string_view(*query) : std::string_view())) return false;
    const auto& fragment = input.fragment();
    return test_component(c.hash, fragment ? std::string_view(*fragment) : std::string_view());
}

namespace {

// Runs the components in order and gives up at the first that does not match, discarding the
// groups gathered so far. A component that matches without capturing anything yields an empty
// list, which still counts as a match.
std::optional<MatchResult> match_all(const Components& impl, const Inputs& in) {
    const std::array<std::pair<const Component*, const std::string*>, 8> components{{
        {&impl.protocol, &in.protocol},
        {&impl.username, &in.username},
        {&impl.password, &in.password},
        {&impl.hostname, &in.hostname},
        {&impl.port, &in.port},
        {&impl.pathname, &in.pathname},
        {&impl.search, &in.search},
        {&impl.hash, &in.hash},
    }};
    MatchResult result;
    // Entry i here receives the result of entry i above, so both arrays must keep the same order.
    const std::array<ComponentResult*, 8> targets{&result.protocol, &result.username,
                                                  &result.password, &result.hostname,
                                                  &result.port,     &result.pathname,
                                                  &result.search,   &result.hash};
    for (std::size_t i = 0; i < components.size(); ++i) {
        const auto& [component, input] = components[i];
        auto captures = match_component(*component, *input);
        if (!captures) return std::nullopt;
        *targets[i] = component_result(*component, *input, std::move(*captures));
    }
    return result;
}

}  // namespace

// The getters return the pattern string stored in the compiled component, which can differ from
// the text the caller passed. The reference points into the heap-allocated Impl: it survives a
// move of the pattern, but not its destruction or an assignment to it.
const std::string& UrlPattern::protocol() const { return impl_->protocol.pattern_string; }
const std::string& UrlPattern::username() const { return impl_->username.pattern_string; }
const std::string& UrlPattern::password() const { return impl_->password.pattern_string; }
const std::string& UrlPattern::hostname() const { return impl_->hostname.pattern_string; }
const std::string& UrlPattern::port() const { return impl_->port.pattern_string; }
const std::string& UrlPattern::pathname() const { return impl_->pathname.pattern_string; }
const std::string& UrlPattern::search() const { return impl_->search.pattern_string; }
const std::string& UrlPattern::hash() const { return impl_->hash.pattern_string; }

bool UrlPattern::has_regexp_groups() const {
    for (const Component* component :
         {&impl_->protocol, &impl_->username, &impl_->password, &impl_->hostname, &impl_->port,
          &impl_->pathname, &impl_->search, &impl_->hash}) {
        if (component->has_regexp_groups) return true;
    }
    return false;
}

}  // namespace kestrona::urlpattern
