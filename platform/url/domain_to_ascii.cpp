#include "platform/url/domain_to_ascii.h"

#include <optional>

#include "platform/url/host_parser.h"
#include "platform/url/uts46.h"
#include "platform/url/uts46_newer_unicode.h"

namespace kestrona::url::detail {
namespace {

constexpr char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }

// The whole processing of an all-ASCII domain: lower-casing, nothing else. Nothing for any other
// domain, which UTS #46 has to map and encode.
std::optional<std::string> ascii_lowercase(std::string_view domain) {
    std::string out(domain.size(), '\0');
    for (std::size_t i = 0; i < domain.size(); ++i) {
        const char c = domain[i];
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
        out[i] = to_lower(c);
    }
    return out;
}

// The mappings that newer Unicode versions give characters ICU already knows. Each maps one
// character to text that ICU treats as valid and that nothing composes with, so applying it
// before ICU gives what the newer tables give; where ICU has the mapping itself, it is a no-op.
std::optional<std::string> apply_newer_mappings(std::string_view domain) {
    bool any = false;
    for (const auto& mapping : uts46_newer_mappings) any = any || domain.find(mapping.from) != std::string_view::npos;
    if (!any) return std::nullopt;
    std::string out;
    out.reserve(domain.size());
    for (std::size_t i = 0; i < domain.size();) {
        bool mapped = false;
        for (const auto& mapping : uts46_newer_mappings) {
            if (domain.substr(i).starts_with(mapping.from)) {
                out.append(mapping.to);
                i += mapping.from.size();
                mapped = true;
                break;
            }
        }
        if (!mapped) out.push_back(domain[i++]);
    }
    return out;
}

// UTS #46 forbids a label to begin with "xn--" after decoding when hyphens are not checked. Only
// a domain that was not all ASCII gets here, and then each of its "xn--" labels, those written in
// ASCII too, has been through ICU.
bool has_label_decoding_to_ace_prefix(std::string_view ascii) {
    for (std::size_t start = 0;;) {
        const std::size_t dot = ascii.find('.', start);
        const std::string_view label = ascii.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (label.starts_with("xn--")) {
            const auto unicode = uts46_label_to_unicode(label);
            if (!unicode || unicode->starts_with("xn--")) return true;
        }
        if (dot == std::string_view::npos) return false;
        start = dot + 1;
    }
}

}  // namespace

std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain) {
    std::string result;
    if (auto lowered = ascii_lowercase(domain)) {
        result = std::move(*lowered);
    } else {
        const auto mapped = apply_newer_mappings(domain);
        auto converted = uts46_to_ascii(mapped ? *mapped : domain);
        if (!converted) return std::unexpected(std::move(converted.error()));
        if (converted->hyphens_in_third_and_fourth_place && has_label_decoding_to_ace_prefix(converted->text)) {
            return std::unexpected(UrlError{"invalid international domain name (label decodes to \"xn--\" text)"});
        }
        result = std::move(converted->text);
    }
    if (result.empty()) return std::unexpected(UrlError{"empty host"});
    for (const char c : result) {
        if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
            return std::unexpected(UrlError{"forbidden character in host"});
        }
    }
    return result;
}

}  // namespace kestrona::url::detail
