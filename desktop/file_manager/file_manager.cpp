/*
 * Turns absolute paths into file URIs, asks a running file manager over D-Bus to show them, and
 * opens the containing folders if that request fails. reveal_items receives both ways of reaching
 * the desktop as functions, so its fallback does not depend on how either works. It converts the
 * whole list before the first request, so one bad path means that nothing is shown.
 * reveal_in_background runs the same sequence with the real functions for callers that need no
 * result.
 */
#include "desktop/file_manager/file_manager.h"

#include "desktop/opener/open.h"
#include "platform/glib/thread_handover.h"

#include <gio/gio.h>

#include <algorithm>
#include <memory>

namespace kestrona::file_manager {
namespace {

constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";

struct VariantUnref {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPtr = std::unique_ptr<GVariant, VariantUnref>;

// Copies the GError's message, so the caller's error can be freed on return; with a null error the
// text is `what` alone.
std::unexpected<std::string> failure(std::string_view what, const GError* error) {
    return std::unexpected(std::string(what) + (error ? std::string(": ") + error->message : std::string()));
}

}  // namespace

std::expected<void, std::string> show_items_over_dbus(const std::vector<std::string>& uris) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) return failure("no session bus", error);

    // Asking for the owner first gives a missing file manager its own message. The timeout of -1
    // is GDBus's default, so either call can hold the thread for a while.
    VariantPtr owner(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", kFileManagerName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error));
    if (!owner) return failure("cannot ask the session bus for the file manager", error);
    gboolean has_owner = FALSE;
    g_variant_get(owner.get(), "(b)", &has_owner);
    if (!has_owner) return std::unexpected(std::string("no file manager on the session bus"));

    GVariantBuilder items;
    g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
    for (const std::string& uri : uris) g_variant_builder_add(&items, "s", uri.c_str());
    // The owner may leave the bus after the check above; NO_AUTO_START makes the call fail then
    // instead of starting a service. g_variant_new consumes the builder and the call consumes the
    // floating tuple, so neither is released here.
    VariantPtr shown(g_dbus_connection_call_sync(bus, kFileManagerName, "/org/freedesktop/FileManager1",
                                                 kFileManagerName, "ShowItems", g_variant_new("(ass)", &items, ""),
                                                 nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, &error));
    if (!shown) return failure("the file manager did not show the items", error);
    return {};
}

// For /a/x, /b/y and /a/z the result is /a and /b, so the fallback opens two folders, not three.
std::vector<std::string> containing_folders(std::span<const std::string> paths) {
    std::vector<std::string> folders;
    for (const std::string& path : paths) {
        g_autofree char* folder = g_path_get_dirname(path.c_str());
        if (std::ranges::find(folders, folder) == folders.end()) folders.emplace_back(folder);
    }
    return folders;
}

std::expected<void, std::string> reveal_items(std::span<const std::string> paths, const ShowItemsFunction& show_items,
                                              const OpenFunction& open) {
    // Without this check an empty list could end in success with nothing shown, because the
    // fallback loop would have no folder to open.
    if (paths.empty()) return std::unexpected(std::string("no paths to reveal"));
    std::vector<std::string> uris;
    uris.reserve(paths.size());
    for (const std::string& path : paths) {
        // An empty string is not absolute either and is refused here.
        if (!g_path_is_absolute(path.c_str())) return std::unexpected("not an absolute path: " + path);
        g_autoptr(GError) error = nullptr;
        g_autofree char* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
        if (uri == nullptr) return failure("not a valid path: " + path, error);
        uris.emplace_back(uri);
    }
    // The reason for a failure is dropped: whatever it was, the folders are tried next.
    if (show_items(uris)) return {};

    // Without a file manager service the best the desktop offers is the folder itself.
    for (const std::string& folder : containing_folders(paths)) {
        // Stops at the first folder that fails, so an error can follow folders that were already
        // opened.
        if (auto opened = open(folder, std::nullopt); !opened) return opened;
    }
    return {};
}

void reveal_in_background(std::string path) {
    glib::run_on_worker([path = std::move(path)] {
        const std::string paths[] = {path};
        if (auto shown = reveal_items(paths, show_items_over_dbus, opener::open); !shown) {
            g_warning("could not show the file: %s", shown.error().c_str());
        }
    });
}

}  // namespace kestrona::file_manager
