/*
 * Asks the compositor for its outputs over the toolkit's existing connection, using a private
 * event queue. The registry listener binds each output it is told of, the output listener fills
 * that output's mode, and wayland_output_modes drives both with blocking round trips before it
 * copies the modes out and destroys the proxies. All callbacks run inside those round trips.
 */
#include "src/window/placement/wayland_outputs.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace kestrona::window {
namespace {

// Version 2 brings the scale and the done event; later versions only add names.
constexpr std::uint32_t output_version = 2;

struct Output {
    wl_output* proxy = nullptr;
    OutputMode mode;
};

// The outputs are held by pointer because each one's address is given to libwayland as listener
// data; it must not move when the vector grows.
struct Probe {
    std::vector<std::unique_ptr<Output>> outputs;
};

void on_geometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
                 int32_t) {
    auto* output = static_cast<Output*>(data);
    output->mode.x = x;
    output->mode.y = y;
}

void on_mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    // A compositor may announce modes that are not in use; without this test the last one
    // announced would win.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    auto* output = static_cast<Output*>(data);
    output->mode.width = width;
    output->mode.height = height;
}

void on_done(void*, wl_output*) {}

void on_scale(void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->mode.scale = factor; }

void on_name(void*, wl_output*, const char*) {}

void on_description(void*, wl_output*, const char*) {}

// Entries follow the order of the protocol's events.
constexpr wl_output_listener output_listener{on_geometry, on_mode, on_done, on_scale, on_name, on_description};

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    if (std::strcmp(interface, wl_output_interface.name) != 0) return;
    auto* probe = static_cast<Probe*>(data);
    auto output = std::make_unique<Output>();
    output->proxy = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, std::min(version, output_version)));
    if (output->proxy == nullptr) return;
    wl_output_add_listener(output->proxy, &output_listener, output.get());
    probe->outputs.push_back(std::move(output));
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener registry_listener{on_global, on_global_remove};

}  // namespace

std::vector<OutputMode> wayland_output_modes(wl_display* display) {
    if (display == nullptr) return {};
    wl_event_queue* queue = wl_display_create_queue(display);
    if (queue == nullptr) return {};
    // A wrapper puts the registry, and so every output bound from it, on our queue.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    Probe probe;
    wl_registry* registry = nullptr;
    bool read = false;
    // The queue is set on a wrapper because setting it on the display itself would redirect the
    // toolkit's events. New proxies inherit the queue of the one that creates them.
    if (wrapper != nullptr) {
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
        registry = wl_display_get_registry(wrapper);
        if (registry != nullptr) {
            wl_registry_add_listener(registry, &registry_listener, &probe);
            // The first round trip announces the outputs, the second brings their events.
            read = wl_display_roundtrip_queue(display, queue) >= 0 && wl_display_roundtrip_queue(display, queue) >= 0;
        }
    }
    std::vector<OutputMode> modes;
    for (const auto& output : probe.outputs) {
        // After a failed round trip the modes may be half filled, so none is returned, but the
        // proxies are still destroyed.
        if (read) modes.push_back(output->mode);
        wl_output_destroy(output->proxy);
    }
    if (registry != nullptr) wl_registry_destroy(registry);
    if (wrapper != nullptr) wl_proxy_wrapper_destroy(wrapper);
    // The queue goes last, after the proxies attached to it.
    wl_event_queue_destroy(queue);
    return modes;
}

}  // namespace kestrona::window
