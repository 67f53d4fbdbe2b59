// Compiles arbitrary text as a pattern, in every form the shell offers, and matches the result
// against a fixed address and against the text itself. Nothing may crash, leak or hang; errors
// are values. A compiled pattern's own pattern strings must compile again, to the same strings (less what a dictionary strips).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/url/url.h"
#include "platform/urlpattern/url_pattern.h"

namespace {

using namespace kestrona;

constexpr std::string_view fixed_address = "https://user:pw@app.kestrona.test:8443/a/b.html?q=1#top";

std::string without_first(std::string text, char c) {
    if (text.starts_with(c)) text.erase(0, 1);
    return text;
}

std::string without_last(std::string text, char c) {
    if (text.ends_with(c)) text.pop_back();
    return text;
}

void exercise(const urlpattern::UrlPattern& pattern, std::string_view text) {
    static const auto fixed = url::parse(fixed_address);
    if (fixed) (void)pattern.test(*fixed);
    (void)pattern.exec(fixed_address);
    (void)pattern.exec(text);
    (void)pattern.exec(text, fixed_address);
    urlpattern::UrlPatternInit input;
    input.hostname = input.pathname = input.search = std::string(text);
    (void)pattern.exec(input);
    (void)pattern.has_regexp_groups();
    // The getters give canonical pattern text: it compiles again, and to itself.
    urlpattern::UrlPatternInit again{pattern.protocol(), pattern.username(), pattern.password(),
                                     pattern.hostname(), pattern.port(),     pattern.pathname(),
                                     pattern.search(),   pattern.hash(),     std::nullopt};
    const auto recompiled = urlpattern::UrlPattern::compile(again);
    if (!recompiled) std::abort();
    // Taken as a dictionary, a protocol loses one ":" at its end, a search one "?" and a hash one
    // "#" at its start, which their pattern text keeps unescaped.
    if (recompiled->protocol() != without_last(pattern.protocol(), ':') ||
        recompiled->username() != pattern.username() || recompiled->password() != pattern.password() ||
        recompiled->hostname() != pattern.hostname() || recompiled->port() != pattern.port() ||
        recompiled->pathname() != pattern.pathname() || recompiled->search() != without_first(pattern.search(), '?') ||
        recompiled->hash() != without_first(pattern.hash(), '#')) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto pattern = urlpattern::UrlPattern::compile(text)) exercise(*pattern, text);
    if (auto pattern = urlpattern::UrlPattern::compile(text, fixed_address,
                                                       urlpattern::UrlPatternOptions{true})) {
        exercise(*pattern, text);
    }
    if (auto pattern = urlpattern::compile_remote_pattern(text)) exercise(*pattern, text);
    urlpattern::UrlPatternInit init;
    init.pathname = std::string(text);
    init.hostname = std::string(text);
    if (auto pattern = urlpattern::UrlPattern::compile(init)) exercise(*pattern, text);
    return 0;
}
