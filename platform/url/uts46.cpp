#include "platform/url/uts46.h"

#include <unicode/uidna.h>

#include <climits>
#include <cstdint>

namespace kestrona::url::detail {
namespace {

// ICU checks hyphens and DNS lengths whatever the options say and reports them like any other
// error; URLs apply none of those rules, so these errors do not count.
constexpr std::uint32_t rules_urls_do_not_apply = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                                  UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                                  UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// One instance for the life of the process. It is immutable and ICU allows concurrent use, and
// it is never closed, because a parse on a worker thread may still run while the process exits.
const UIDNA* url_profile() {
    static const UIDNA* const profile = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* opened = uidna_openUTS46(
            UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
            &status);
        return U_SUCCESS(status) ? opened : nullptr;
    }();
    return profile;
}

const char* describe(std::uint32_t errors) {
    if (errors & UIDNA_ERROR_DISALLOWED) return "disallowed character";
    if (errors & UIDNA_ERROR_PUNYCODE) return "invalid Punycode";
    if (errors & UIDNA_ERROR_INVALID_ACE_LABEL) return "\"xn--\" label that does not decode to a valid label";
    if (errors & UIDNA_ERROR_LEADING_COMBINING_MARK) return "label begins with a combining mark";
    if (errors & UIDNA_ERROR_LABEL_HAS_DOT) return "label decodes to text with a dot";
    if (errors & UIDNA_ERROR_BIDI) return "breaks the right-to-left rules";
    if (errors & UIDNA_ERROR_CONTEXTJ) return "joiner out of context";
    return "rejected by UTS #46";
}

UrlError idn_error(const char* what) {
    return UrlError{std::string("invalid international domain name (") + what + ")"};
}

// Runs one of ICU's UTF-8 conversions, growing the output once if the first guess is short.
template <typename Convert>
std::expected<std::pair<std::string, std::uint32_t>, UrlError> run(Convert convert, std::string_view input) {
    const UIDNA* profile = url_profile();
    if (profile == nullptr) return std::unexpected(idn_error("ICU's UTS #46 data is unavailable"));
    if (input.size() > INT32_MAX / 4) return std::unexpected(idn_error("too long"));
    const auto length = static_cast<std::int32_t>(input.size());
    // Punycode rarely needs more than twice the UTF-8 size of a label.
    std::string out(input.size() * 2 + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t written = convert(profile, input.data(), length, out.data(),
                                             static_cast<std::int32_t>(out.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
            out.assign(static_cast<std::size_t>(written), '\0');
            continue;
        }
        if (U_FAILURE(status)) return std::unexpected(idn_error(u_errorName(status)));
        out.resize(static_cast<std::size_t>(written));
        return std::pair{std::move(out), info.errors};
    }
    return std::unexpected(idn_error("output does not fit"));
}

}  // namespace

std::expected<Uts46Ascii, UrlError> uts46_to_ascii(std::string_view domain) {
    auto converted = run(uidna_nameToASCII_UTF8, domain);
    if (!converted) return std::unexpected(std::move(converted.error()));
    auto& [text, errors] = *converted;
    if ((errors & ~rules_urls_do_not_apply) != 0) return std::unexpected(idn_error(describe(errors)));
    return Uts46Ascii{std::move(text), (errors & UIDNA_ERROR_HYPHEN_3_4) != 0};
}

std::optional<std::string> uts46_label_to_unicode(std::string_view label) {
    auto converted = run(uidna_labelToUnicodeUTF8, label);
    if (!converted || (converted->second & ~rules_urls_do_not_apply) != 0) return std::nullopt;
    return std::move(converted->first);
}

}  // namespace kestrona::url::detail
