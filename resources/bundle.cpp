#include "resources/bundle.h"

namespace kestrona::resources {

GBytes* lookup(std::string_view relative_path) {
    std::string path{bundle_prefix};
    path.append(relative_path);
    // Referencing the resource explicitly keeps the linker from dropping the bundle.
    return g_resource_lookup_data(kestrona_get_resource(), path.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
}

std::optional<std::string> lookup_text(std::string_view relative_path) {
    g_autoptr(GBytes) bytes = lookup(relative_path);
    if (!bytes) return std::nullopt;
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    return std::string(data, size);
}

}  // namespace kestrona::resources
