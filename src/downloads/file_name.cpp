#include "src/downloads/file_name.h"

#include <glib.h>


namespace kestrona::downloads {
namespace {

// Longer than this after the last dot, the rest is part of the name ("notes.from the meeting").
constexpr std::size_t longest_extension = 16;

bool is_control(gunichar c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The longest prefix of valid UTF-8 `text` of at most `bytes` bytes that ends between characters.
std::string_view cut_utf8(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    // Continuation bytes are 10xxxxxx: back up to the start of the character that was cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The stem cut so that stem, suffix and extension fit in `limit` bytes. An extension that would
// leave no room for a stem is cut with the rest of the name instead.
std::string fit(const NameParts& parts, std::string_view suffix, std::size_t limit) {
    std::string stem = parts.stem;
    std::string_view extension = parts.extension;
    if (extension.size() + suffix.size() >= limit) {
        stem += extension;
        extension = {};
    }
    const std::size_t used = extension.size() + suffix.size();
    stem = std::string(cut_utf8(stem, limit > used ? limit - used : 0));
    while (!stem.empty() && is_blank(stem.back())) stem.pop_back();
    return stem + std::string(suffix) + std::string(extension);
}

}  // namespace

NameParts split_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() || name.size() - dot > longest_extension) {
        return {std::string(name), {}};
    }
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

std::string safe_file_name(std::string_view suggested, std::size_t limit) {
    const auto separator = suggested.find_last_of("/\\");
    if (separator != std::string_view::npos) suggested.remove_prefix(separator + 1);

    g_autofree gchar* valid = g_utf8_make_valid(suggested.data(), static_cast<gssize>(suggested.size()));
    std::string name;
    for (const gchar* p = valid; *p != '\0'; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (is_control(c)) continue;
        name.append(p, static_cast<std::size_t>(g_utf8_next_char(p) - p));
    }
    // A leading dot hides the file (and "." or ".." name a folder); blanks around the name are
    // invisible in a file manager.
    const auto first = name.find_first_not_of(". \t");
    name.erase(0, first == std::string::npos ? name.size() : first);
    while (!name.empty() && is_blank(name.back())) name.pop_back();
    if (name.empty()) name = default_file_name;
    if (name.size() > limit) name = fit(split_extension(name), {}, limit);
    return name.empty() ? std::string(default_file_name) : name;
}

std::string numbered_file_name(std::string_view safe_name, unsigned number, std::size_t limit) {
    const NameParts parts = split_extension(safe_name);
    const std::string suffix = number == 0 ? std::string() : " (" + std::to_string(number) + ")";
    if (safe_name.size() + suffix.size() <= limit) return parts.stem + suffix + parts.extension;
    return fit(parts, suffix, limit);
}

}  // namespace kestrona::downloads
