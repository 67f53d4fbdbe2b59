/*
 * Converts between a WindowState and key file text, without touching the disk. Parsing reads each
 * value through a helper that returns nothing for a bad one, so one failure leaves the others
 * intact. Serialising writes the optional values only when they are set, which parsing later reads
 * back as absent.
 */
#include "src/window/placement/window_state.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "src/window/zoom/zoom_ladder.h"

namespace kestrona::window::placement {
namespace {

constexpr const char* window_group = "window";
constexpr const char* page_group = "page";

struct KeyFileDeleter {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileDeleter>;

// Reads 64 bits so that an oversized number meets the range test instead of being cut to an int.
// The limit of 1048576 either way makes the final cast exact.
std::optional<int> integer(GKeyFile* file, const char* group, const char* key) {
    g_autoptr(GError) error = nullptr;
    const gint64 value = g_key_file_get_int64(file, group, key, &error);
    if (error != nullptr || value < -largest_coordinate || value > largest_coordinate) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<LogicalSize> size_of(GKeyFile* file) {
    const auto width = integer(file, window_group, "width");
    const auto height = integer(file, window_group, "height");
    // A size counts only as a pair: a good width with a missing or too small height is dropped
    // too, so 1400x600 gives no size.
    if (!width || !height) return std::nullopt;
    // Smaller than the window can be made: not a size the shell saved.
    if (*width < minimum_window_size.width || *height < minimum_window_size.height) return std::nullopt;
    return LogicalSize{*width, *height};
}

std::optional<LogicalPoint> position_of(GKeyFile* file) {
    const auto x = integer(file, window_group, "x");
    const auto y = integer(file, window_group, "y");
    // Half a position is no position, since the missing coordinate cannot be inferred.
    if (!x || !y) return std::nullopt;
    return LogicalPoint{*x, *y};
}

std::optional<double> zoom_of(GKeyFile* file) {
    g_autoptr(GError) error = nullptr;
    const double value = g_key_file_get_double(file, page_group, "zoom", &error);
    // The number parser accepts words such as "inf" and "nan", so a parse without error does not
    // yet mean a usable factor.
    if (error != nullptr || !std::isfinite(value) || value <= 0) return std::nullopt;
    // Snapping keeps the promise that a WindowState's zoom is a ladder step, even for a value
    // edited by hand.
    return zoom::nearest_step(value);
}

}  // namespace

WindowState parse_window_state(std::string_view text) {
    const KeyFilePtr file{g_key_file_new()};
    if (!g_key_file_load_from_data(file.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr)) return {};
    WindowState state;
    state.size = size_of(file.get());
    g_autoptr(GError) error = nullptr;
    const gboolean maximised = g_key_file_get_boolean(file.get(), window_group, "maximised", &error);
    // A missing or malformed flag sets the error and counts as not maximised.
    state.maximised = error == nullptr && maximised;
    state.position = position_of(file.get());
    state.zoom = zoom_of(file.get());
    return state;
}

std::string serialise_window_state(const WindowState& state) {
    const KeyFilePtr file{g_key_file_new()};
    if (state.size) {
        // Raising to the minimum here matches the test in size_of: 800x600 is written as 960x640,
        // which the next start accepts instead of discarding.
        g_key_file_set_integer(file.get(), window_group, "width", std::max(state.size->width, minimum_window_size.width));
        g_key_file_set_integer(file.get(), window_group, "height",
                               std::max(state.size->height, minimum_window_size.height));
    }
    g_key_file_set_boolean(file.get(), window_group, "maximised", state.maximised);
    if (state.position) {
        g_key_file_set_integer(file.get(), window_group, "x", state.position->x);
        g_key_file_set_integer(file.get(), window_group, "y", state.position->y);
    }
    if (state.zoom) {
        // "%g" writes the ladder's steps as people write them (0.67, not 0.67000000000000004),
        // whatever the locale's decimal sign.
        gchar zoom[G_ASCII_DTOSTR_BUF_SIZE];
        // Stored as raw text, because g_key_file_set_double would choose its own, longer format.
        g_key_file_set_value(file.get(), page_group, "zoom", g_ascii_formatd(zoom, sizeof zoom, "%g", *state.zoom));
    }
    gsize length = 0;
    g_autofree gchar* text = g_key_file_to_data(file.get(), &length, nullptr);
    // The string copies the text before g_autofree releases GLib's buffer.
    return std::string(text, length);
}

}  // namespace kestrona::window::placement
