#include "src/instance/compositor_launch.h"

#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <cstring>
#endif

namespace kestrona::instance {

#ifdef GDK_WINDOWING_WAYLAND
namespace {

// The part of GNOME's gtk_shell1 extension used here, as its protocol describes it: the requests
// up to notify_launch (version 3) and the one event, which is read and dropped.
constexpr std::uint32_t notify_launch_version = 3;
constexpr std::uint32_t notify_launch_opcode = 3;
const wl_interface* no_types[] = {nullptr, nullptr};
const wl_message gtk_shell_requests[] = {
    {"get_gtk_surface", "no", no_types},
    {"set_startup_id", "2?s", no_types},
    {"system_bell", "2?o", no_types},
    {"notify_launch", "3s", no_types},
};
const wl_message gtk_shell_events[] = {{"capabilities", "u", no_types}};
const wl_interface gtk_shell_interface = {"gtk_shell1", static_cast<int>(notify_launch_version), 4,
                                          gtk_shell_requests, 1, gtk_shell_events};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto** shell = static_cast<wl_proxy**>(data);
    if (*shell != nullptr || std::strcmp(interface, gtk_shell_interface.name) != 0 || version < notify_launch_version) {
        return;
    }
    *shell = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &gtk_shell_interface, notify_launch_version));
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener registry_listener{on_global, on_global_remove};

}  // namespace
#endif

std::optional<std::string> announce_launch_to_compositor(GdkDisplay* display) {
#ifdef GDK_WINDOWING_WAYLAND
    if (!GDK_IS_WAYLAND_DISPLAY(display)) return std::nullopt;
    wl_display* connection = gdk_wayland_display_get_wl_display(display);
    wl_event_queue* queue = wl_display_create_queue(connection);
    if (queue == nullptr) return std::nullopt;
    // A wrapper keeps the registry and the bound extension on our queue, off the toolkit's.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(connection));
    wl_registry* registry = nullptr;
    wl_proxy* shell = nullptr;
    std::optional<std::string> id;
    if (wrapper != nullptr) {
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
        registry = wl_display_get_registry(wrapper);
    }
    if (registry != nullptr) {
        wl_registry_add_listener(registry, &registry_listener, &shell);
        if (wl_display_roundtrip_queue(connection, queue) >= 0 && shell != nullptr) {
            g_autofree gchar* uuid = g_uuid_string_random();
            wl_proxy_marshal(shell, notify_launch_opcode, uuid);
            // Known to the compositor before the window's focus request names it.
            if (wl_display_roundtrip_queue(connection, queue) >= 0) id = uuid;
        }
    }
    if (shell != nullptr) wl_proxy_destroy(shell);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (wrapper != nullptr) wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
    return id;
#else
    (void)display;
    return std::nullopt;
#endif
}

}  // namespace kestrona::instance
