// The component setters, with the URL Standard's API semantics: each runs the basic parser from
// the component's state on the URL itself, and a value the parser rejects changes nothing more.
#include "platform/url/parser.h"
#include "platform/url/percent_encoding.h"
#include "platform/url/url.h"
#include "platform/url/utf8.h"

namespace kestrona::url {
namespace {

// Credentials and ports only exist on URLs with a non-empty host that are not file URLs.
bool cannot_have_credentials_or_port(const std::optional<std::string>& host, std::string_view scheme) {
    return !host || host->empty() || scheme == "file";
}

void set_userinfo_part(std::string& part, std::string_view value) {
    part.clear();
    if (!detail::is_ascii(value) && !detail::is_valid_utf8(value)) {
        detail::percent_encode_append(part, detail::repair_utf8(value), detail::EncodeSet::userinfo);
    } else {
        detail::percent_encode_append(part, value, detail::EncodeSet::userinfo);
    }
}

}  // namespace

void Url::set_protocol(std::string_view value) {
    std::string input;
    input.reserve(value.size() + 1);
    input.append(value);
    input.push_back(':');
    (void)Parser::run(input, nullptr, *this, StateOverride::scheme_start);
}

void Url::set_username(std::string_view value) {
    if (cannot_have_credentials_or_port(host_, scheme_)) return;
    set_userinfo_part(username_, value);
}

void Url::set_password(std::string_view value) {
    if (cannot_have_credentials_or_port(host_, scheme_)) return;
    set_userinfo_part(password_, value);
}

void Url::set_host(std::string_view value) {
    if (opaque_path_) return;
    (void)Parser::run(value, nullptr, *this, StateOverride::host);
}

void Url::set_hostname(std::string_view value) {
    if (opaque_path_) return;
    (void)Parser::run(value, nullptr, *this, StateOverride::hostname);
}

void Url::set_port(std::string_view value) {
    if (cannot_have_credentials_or_port(host_, scheme_)) return;
    if (value.empty()) {
        port_.reset();
        return;
    }
    (void)Parser::run(value, nullptr, *this, StateOverride::port);
}

void Url::set_pathname(std::string_view value) {
    if (opaque_path_) return;
    path_.clear();
    (void)Parser::run(value, nullptr, *this, StateOverride::path_start);
}

void Url::set_search(std::string_view value) {
    if (value.empty()) {
        query_.reset();
        return;
    }
    if (value.front() == '?') value.remove_prefix(1);
    query_.emplace();
    (void)Parser::run(value, nullptr, *this, StateOverride::query);
}

void Url::set_hash(std::string_view value) {
    if (value.empty()) {
        fragment_.reset();
        return;
    }
    if (value.front() == '#') value.remove_prefix(1);
    fragment_.emplace();
    (void)Parser::run(value, nullptr, *this, StateOverride::fragment);
}

}  // namespace kestrona::url
