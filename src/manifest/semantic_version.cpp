/*
 * Converts between version text and its parts. parse_semantic_version strips the optional suffixes
 * from the end, splits the rest at its first two dots and has parse_number check each piece;
 * text() joins the parts again in the same order.
 */
#include "src/manifest/shell_manifest.h"

#include <charconv>

namespace kestrona::manifest {
namespace {

std::expected<unsigned, std::string> parse_number(std::string_view text) {
    unsigned value = 0;
    // Leading zeros are not allowed in a version number, except for zero itself.
    if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::unexpected("invalid version number");
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character that is not a digit, so the end must be
    // compared as well: "3x" would otherwise pass as 3. A number too large for unsigned arrives as
    // an error code.
    if (error != std::errc{} || end != text.data() + text.size()) return std::unexpected("invalid version number");
    return value;
}

}  // namespace

std::string SemanticVersion::text() const {
    std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!pre_release.empty()) out += "-" + pre_release;
    if (!build_metadata.empty()) out += "+" + build_metadata;
    return out;
}

std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
    SemanticVersion version;
    // The plus sign is cut first because build metadata may itself contain a dash:
    // "1.2.3-rc.1+a-b" gives metadata "a-b", then pre-release "rc.1", then "1.2.3".
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        version.build_metadata = std::string(text.substr(plus + 1));
        text = text.substr(0, plus);
    }
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        version.pre_release = std::string(text.substr(dash + 1));
        text = text.substr(0, dash);
    }
    const auto first = text.find('.');
    // A missing first dot carries over as npos, so the single check below covers both dots.
    const auto second = first == std::string_view::npos ? first : text.find('.', first + 1);
    if (second == std::string_view::npos) return std::unexpected("version \"" + std::string(text) + "\" is not major.minor.patch");
    auto major = parse_number(text.substr(0, first));
    auto minor = parse_number(text.substr(first + 1, second - first - 1));
    auto patch = parse_number(text.substr(second + 1));
    if (!major || !minor || !patch) return std::unexpected("version \"" + std::string(text) + "\" is not major.minor.patch");
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

}  // namespace kestrona::manifest
