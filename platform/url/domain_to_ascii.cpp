#include "platform/url/domain_to_ascii.h"

#include <glib.h>
#include <idn2.h>

#include <memory>
#include <optional>

#include "platform/url/host_parser.h"
#include "platform/url/punycode.h"
#include "platform/url/utf8.h"

namespace kestrona::url::detail {
namespace {

struct Idn2Free {
    void operator()(char* p) const { idn2_free(p); }
};
using Idn2String = std::unique_ptr<char, Idn2Free>;

struct GFreeDeleter {
    void operator()(gchar* p) const { g_free(p); }
};
using GString_ = std::unique_ptr<gchar, GFreeDeleter>;

// libidn2 applies UTS 46 non-transitional mapping with NFC, then the IDNA2008 lookup checks.
int idn2_to_ascii(const std::string& input, Idn2String& output) {
    char* raw = nullptr;
    const int rc = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(input.c_str()),
                                  reinterpret_cast<std::uint8_t**>(&raw), IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
    output.reset(raw);
    return rc;
}

UrlError idn_error(int rc) {
    return UrlError{std::string("invalid international domain name (") + idn2_strerror(rc) + ")"};
}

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

std::string code_point_utf8(char32_t cp) {
    gchar buffer[8] = {};
    const gint length = g_unichar_to_utf8(static_cast<gunichar>(cp), buffer);
    return std::string(buffer, static_cast<std::size_t>(length));
}

bool is_right_to_left(char32_t cp) {
    return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF) ||
           (cp >= 0x10800 && cp <= 0x10FFF) || (cp >= 0x1E800 && cp <= 0x1EFFF);
}

// Symbols and punctuation that UTS 46 keeps as they are, while IDNA2008 (and so libidn2)
// disallows them: a snowman or an emoji is a valid label for URLs. A code point qualifies when
// case folding and NFKC leave it alone; the replacement characters stay disallowed.
bool is_kept_symbol(char32_t cp) {
    if (cp == 0xFFFC || cp == 0xFFFD || (cp >= 0x2FF0 && cp <= 0x2FFF) || is_right_to_left(cp)) return false;
    switch (g_unichar_type(static_cast<gunichar>(cp))) {
    case G_UNICODE_OTHER_SYMBOL:
    case G_UNICODE_MATH_SYMBOL:
    case G_UNICODE_CURRENCY_SYMBOL:
    case G_UNICODE_MODIFIER_SYMBOL:
    case G_UNICODE_OTHER_PUNCTUATION:
    case G_UNICODE_DASH_PUNCTUATION:
    case G_UNICODE_OPEN_PUNCTUATION:
    case G_UNICODE_CLOSE_PUNCTUATION:
    case G_UNICODE_INITIAL_PUNCTUATION:
    case G_UNICODE_FINAL_PUNCTUATION:
    case G_UNICODE_CONNECT_PUNCTUATION:
        break;
    default:
        return false;
    }
    const std::string text = code_point_utf8(cp);
    const GString_ folded(g_utf8_casefold(text.data(), static_cast<gssize>(text.size())));
    if (!folded || text != folded.get()) return false;
    const GString_ normalized(g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_NFKC));
    return normalized && text == normalized.get();
}

std::optional<std::string> ace_label(const std::u32string& code_points) {
    bool ascii = true;
    for (const char32_t cp : code_points) ascii = ascii && cp < 0x80;
    std::string out;
    if (ascii) {
        for (const char32_t cp : code_points) out.push_back(static_cast<char>(cp));
        return out;
    }
    out = "xn--";
    if (!punycode_encode_append(out, code_points)) return std::nullopt;
    return out;
}

// A label of ASCII, symbols and punctuation only, which libidn2 refused for the symbols.
std::optional<std::string> symbol_label_to_ascii(std::string_view label) {
    std::u32string code_points = utf8_to_code_points(label);
    for (char32_t& cp : code_points) {
        if (cp < 0x80) {
            if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
        } else if (!is_kept_symbol(cp)) {
            return std::nullopt;
        }
    }
    return ace_label(code_points);
}

// A label that libidn2 refused only for hyphens at its ends or in the third and fourth place,
// which URLs allow. libidn2 maps the label between two letters that lift those rules; the
// letters are removed again from the mapped text before it is encoded.
std::optional<std::string> hyphenated_label_to_ascii(std::string_view label) {
    const std::u32string original = utf8_to_code_points(label);
    if (original.empty() || g_unichar_ismark(static_cast<gunichar>(original.front()))) return std::nullopt;
    // Built up in place: GCC 12 reports a false overlap warning for the chained operator+ form.
    std::string wrapped;
    wrapped.reserve(label.size() + 2);
    wrapped.push_back('a');
    wrapped.append(label);
    wrapped.push_back('a');
    Idn2String converted;
    if (idn2_to_ascii(wrapped, converted) != IDN2_OK) return std::nullopt;
    char* raw = nullptr;
    const int rc = idn2_to_unicode_8z8z(converted.get(), &raw, 0);
    const Idn2String unicode(raw);
    if (rc != IDN2_OK || !unicode) return std::nullopt;
    std::u32string mapped = utf8_to_code_points(unicode.get());
    if (mapped.size() < 2 || mapped.front() != 'a' || mapped.back() != 'a') return std::nullopt;
    return ace_label(mapped.substr(1, mapped.size() - 2));
}

bool is_recoverable(int rc) {
    return rc == IDN2_TOO_BIG_DOMAIN || rc == IDN2_TOO_BIG_LABEL || rc == IDN2_DISALLOWED || rc == IDN2_CONTEXTO || rc == IDN2_HYPHEN_STARTEND ||
           rc == IDN2_2HYPHEN;
}

// Label by label, for names libidn2 refused as a whole: the DNS length limit does not apply to
// URLs, and single labels may need one of the fallbacks above.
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
            std::optional<std::string> fallback;
            if (rc == IDN2_OK) {
                out.append(converted.get());
            } else if ((rc == IDN2_DISALLOWED || rc == IDN2_CONTEXTO) && (fallback = symbol_label_to_ascii(label))) {
                out.append(*fallback);
            } else if ((rc == IDN2_HYPHEN_STARTEND || rc == IDN2_2HYPHEN) &&
                       (fallback = hyphenated_label_to_ascii(label))) {
                out.append(*fallback);
            } else {
                return std::unexpected(idn_error(rc));
            }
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
        // libidn2 keeps ASCII as it is, so a forbidden ASCII character fails either way; failing
        // first spares the conversion.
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
        } else if (is_recoverable(rc)) {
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
