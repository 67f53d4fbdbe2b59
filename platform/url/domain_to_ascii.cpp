#include "platform/url/domain_to_ascii.h"

#include <idn2.h>

#include <memory>

#include "platform/url/host_parser.h"
#include "platform/url/utf8.h"

namespace kestrona::url::detail {
namespace {

struct Idn2Free {
    void operator()(char* p) const { idn2_free(p); }
};
using Idn2String = std::unique_ptr<char, Idn2Free>;

// libidn2 applies UTS 46 non-transitional mapping with NFC, then the IDNA2008 lookup checks.
int idn2_to_ascii(const std::string& input, Idn2String& output) {
    char* raw = nullptr;
    const int rc = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(input.c_str()),
                                  reinterpret_cast<std::uint8_t**>(&raw), IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
    output.reset(raw);
    return rc;
}

UrlError idn_error(int rc) { return UrlError{std::string("invalid international domain name (") + idn2_strerror(rc) + ")"}; }

// The label separators that UTS 46 maps to ".": FULL STOP, IDEOGRAPHIC FULL STOP, FULLWIDTH
// FULL STOP and HALFWIDTH IDEOGRAPHIC FULL STOP. Returns the separator's length at `i`, or 0.
std::size_t separator_length(std::string_view s, std::size_t i) {
    if (s[i] == '.') return 1;
    const std::string_view tail = s.substr(i);
    if (tail.starts_with("\xE3\x80\x82") || tail.starts_with("\xEF\xBC\x8E") || tail.starts_with("\xEF\xBD\xA1")) {
        return 3;
    }
    return 0;
}

void append_ascii_lower(std::string& out, std::string_view s) {
    for (const char c : s) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c);
}

// DNS length limits do not apply to URLs, but libidn2 enforces them on the whole name. Converting
// label by label keeps the limits away from names that are merely long.
std::expected<std::string, UrlError> to_ascii_by_label(std::string_view domain) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        const std::size_t sep = i < domain.size() ? separator_length(domain, i) : 0;
        if (i < domain.size() && sep == 0) continue;
        const std::string_view label = domain.substr(start, i - start);
        if (is_ascii(label)) {
            append_ascii_lower(out, label);
        } else {
            Idn2String converted;
            const int rc = idn2_to_ascii(std::string(label), converted);
            if (rc != IDN2_OK) return std::unexpected(idn_error(rc));
            out.append(converted.get());
        }
        if (i >= domain.size()) break;
        out.push_back('.');
        i += sep - 1;
        start = i + 1;
    }
    return out;
}

}  // namespace

std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain) {
    std::string result;
    if (is_ascii(domain)) {
        // ASCII names are only lower-cased: UTS 46 maps nothing else in ASCII, and labels that
        // merely look like Punycode are kept as they are.
        result.reserve(domain.size());
        append_ascii_lower(result, domain);
    } else {
        for (const char c : domain) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 0x80 && is_forbidden_domain_code_point(b)) {
                return std::unexpected(UrlError{"forbidden character in host"});
            }
        }
        Idn2String converted;
        const int rc = idn2_to_ascii(std::string(domain), converted);
        if (rc == IDN2_OK) {
            result = converted.get();
        } else if (rc == IDN2_TOO_BIG_DOMAIN) {
            auto by_label = to_ascii_by_label(domain);
            if (!by_label) return by_label;
            result = std::move(*by_label);
        } else {
            return std::unexpected(idn_error(rc));
        }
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
