// The WHATWG URL Pattern: compile once, match many times. Errors are values.
#pragma once

#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/url/url.h"
#include "platform/urlpattern/pattern_error.h"

namespace kestrona::urlpattern {

// The dictionary form of a pattern or of an input ("URLPatternInit"). Absent members are unset.
struct UrlPatternInit {
    std::optional<std::string> protocol, username, password, hostname, port, pathname, search, hash,
        base_url;
};

struct UrlPatternOptions {
    bool ignore_case = false;
};

// One component's match: the input text and the named (and numbered) groups.
struct ComponentResult {
    std::string input;
    std::map<std::string, std::optional<std::string>> groups;
};

struct MatchResult {
    ComponentResult protocol, username, password, hostname, port, pathname, search, hash;
};

class UrlPattern {
public:
    // new URLPattern(string, baseURL?, options)
    static std::expected<UrlPattern, PatternError> compile(std::string_view pattern,
                                                           std::optional<std::string_view> base_url = {},
                                                           UrlPatternOptions options = {});
    // new URLPattern(init, options)
    static std::expected<UrlPattern, PatternError> compile(const UrlPatternInit& init,
                                                           UrlPatternOptions options = {});

    UrlPattern(UrlPattern&&) noexcept;
    UrlPattern& operator=(UrlPattern&&) noexcept;
    UrlPattern(const UrlPattern&) = delete;
    UrlPattern& operator=(const UrlPattern&) = delete;
    ~UrlPattern();

    // test()/exec() with a URL text (and optional base) or an init dictionary. Inputs that fail to
    // parse or canonicalise are simply no match (std::nullopt), as in the standard.
    [[nodiscard]] std::optional<MatchResult> exec(std::string_view input,
                                                  std::optional<std::string_view> base_url = {}) const;
    [[nodiscard]] std::optional<MatchResult> exec(const UrlPatternInit& input) const;
    [[nodiscard]] std::optional<MatchResult> exec(const url::Url& input) const;
    // The same verdict as exec(input).has_value(), without collecting groups.
    [[nodiscard]] bool test(const url::Url& input) const;

    // The normalised pattern strings of each component (the standard's getters).
    [[nodiscard]] const std::string& protocol() const;
    [[nodiscard]] const std::string& username() const;
    [[nodiscard]] const std::string& password() const;
    [[nodiscard]] const std::string& hostname() const;
    [[nodiscard]] const std::string& port() const;
    [[nodiscard]] const std::string& pathname() const;
    [[nodiscard]] const std::string& search() const;
    [[nodiscard]] const std::string& hash() const;
    [[nodiscard]] bool has_regexp_groups() const;

private:
    struct Impl;
    explicit UrlPattern(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The adjustment that access control applies to a remote-address pattern before compiling it:
// a missing or empty search or hash, and an empty or "/" pathname, become "*", so that
// "https://host" admits every page of that host.
[[nodiscard]] std::expected<UrlPattern, PatternError> compile_remote_pattern(std::string_view pattern);

}  // namespace kestrona::urlpattern
