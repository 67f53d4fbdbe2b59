// The remote-address patterns of access control. A text such as "https://app.example.com" names
// a site, not one page of it: whatever path, query or fragment the text leaves open is opened up
// to a wildcard before compiling.
#include "platform/urlpattern/code_points.h"
#include "platform/urlpattern/constructor_string_parser.h"
#include "platform/urlpattern/url_pattern.h"

namespace kestrona::urlpattern {

std::expected<UrlPattern, PatternError> compile_remote_pattern(std::string_view pattern) {
    auto init = parse_constructor_string(to_scalar_values(pattern));
    if (!init) return std::unexpected(init.error());
    // Like any pattern text, a remote pattern must name its scheme: there is no base to take it from.
    if (!init->protocol) return std::unexpected(PatternError{"a remote pattern needs a scheme"});
    if (!init->search || init->search->empty()) init->search = "*";
    if (!init->hash || init->hash->empty()) init->hash = "*";
    if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname = "*";
    return UrlPattern::compile(*init, UrlPatternOptions{.ignore_case = false});
}

}  // namespace kestrona::urlpattern
