/*
 * Computes on path text alone, mostly by cutting it into components and putting it together again.
 * `join` and `resolve` share one routine that appends the parts and then normalises, while
 * `extname` builds on `basename`. `dirname` works on the raw text instead, so it leaves inner "."
 * and ".." as they stand.
 */
#include "bridge/commands/path/posix_path.h"

#include <vector>

namespace kestrona::commands::posix_path {
namespace {

// The views point into `path`, whose text must outlive them. "/a//./b/" yields "a" and "b"; the
// leading slash is lost, so callers test for an absolute path themselves.
std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        // Without a further "/" `find` gives npos; capping it at the size makes the next start
        // size + 1, which ends the loop. Uncapped, npos + 1 would wrap to 0 and start again.
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

std::string joined(std::string_view base, std::span<const std::string> parts) {
    std::string path(base);
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        // From "/home", the parts "a", "/b", "c" give "/home/a", then "/b", then "/b/c".
        if (is_absolute(part) || path.empty()) {
            path = part;
        } else {
            if (path.back() != '/') path.push_back('/');
            path.append(part);
        }
    }
    return normalize(path);
}

}  // namespace

bool is_absolute(std::string_view path) { return path.starts_with('/'); }

std::string normalize(std::string_view path) {
    const bool absolute = is_absolute(path);
    std::vector<std::string_view> kept;
    for (const std::string_view part : components(path)) {
        if (part != "..") {
            kept.push_back(part);
        } else if (!kept.empty() && kept.back() != "..") {
            // Only a real name can be folded away. "a/../../b" drops "a", keeps the second ".."
            // because nothing is left to fold, and ends as "../b"; "/../b" discards the ".." and
            // gives "/b".
            kept.pop_back();
        } else if (!absolute) {
            kept.push_back(part);
        }
    }
    std::string result;
    if (absolute) result.push_back('/');
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) result.push_back('/');
        result.append(kept[i]);
    }
    if (result.empty()) result.push_back('.');
    return result;
}

std::string join(std::span<const std::string> parts) { return joined("", parts); }

std::string resolve(std::string_view base, std::span<const std::string> parts) { return joined(base, parts); }

std::expected<std::string, std::string> basename(std::string_view path, std::optional<std::string_view> suffix) {
    const auto parts = components(path);
    if (parts.empty() || parts.back() == "..") return std::unexpected(std::string("path has no file name"));
    std::string name(parts.back());
    // The name must be strictly longer than the suffix, so ".txt" with suffix ".txt" stays whole
    // instead of becoming empty.
    if (suffix && !suffix->empty() && name.size() > suffix->size() && name.ends_with(*suffix)) {
        name.resize(name.size() - suffix->size());
    }
    return name;
}

std::expected<std::string, std::string> dirname(std::string_view path) {
    std::string_view rest = path;
    while (rest.size() > 1 && rest.ends_with('/')) rest.remove_suffix(1);
    if (rest.empty() || rest == "/") return std::unexpected(std::string("path has no parent directory"));
    const std::size_t slash = rest.rfind('/');
    if (slash == std::string_view::npos) return std::string(".");
    rest = rest.substr(0, slash);
    while (rest.size() > 1 && rest.ends_with('/')) rest.remove_suffix(1);
    // Empty here means the only slash was the leading one, as in "/a", so the parent is the root.
    return std::string(rest.empty() ? "/" : rest);
}

std::expected<std::string, std::string> extname(std::string_view path) {
    auto name = basename(path);
    if (!name) return std::unexpected(std::string("path has no extension"));
    const std::size_t dot = name->rfind('.');
    if (dot == std::string::npos || dot == 0) return std::unexpected(std::string("path has no extension"));
    // A name ending in a dot, such as "a.", succeeds with an empty extension.
    return name->substr(dot + 1);
}

}  // namespace kestrona::commands::posix_path
