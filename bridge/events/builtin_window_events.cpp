#include "bridge/events/builtin_window_events.h"

#include <string>

namespace kestrona::events {
namespace {

bool is_window_target(const ListenTarget& target, std::string_view window_label) {
    return (target.kind == TargetKind::Window || target.kind == TargetKind::WebviewWindow) &&
           target.label == window_label;
}

void emit_to_window(ListenerRegistry& bus, std::string_view window_label, std::string_view event,
                    const nlohmann::json& payload) {
    (void)bus.emit_matching(event, payload, window_predicate(window_label));
}

}  // namespace

TargetPredicate window_predicate(std::string_view window_label) {
    return [label = std::string(window_label)](const ListenTarget& target) { return is_window_target(target, label); };
}

void emit_resized(ListenerRegistry& bus, std::string_view window_label, std::uint32_t width, std::uint32_t height) {
    emit_to_window(bus, window_label, kResizedEvent, {{"width", width}, {"height", height}});
}

void emit_moved(ListenerRegistry& bus, std::string_view window_label, std::int32_t x, std::int32_t y) {
    emit_to_window(bus, window_label, kMovedEvent, {{"x", x}, {"y", y}});
}

void emit_close_requested(ListenerRegistry& bus, std::string_view window_label) {
    emit_to_window(bus, window_label, kCloseRequestedEvent, nullptr);
}

void emit_destroyed(ListenerRegistry& bus, std::string_view window_label) {
    emit_to_window(bus, window_label, kDestroyedEvent, nullptr);
}

void emit_focus(ListenerRegistry& bus, std::string_view window_label) {
    emit_to_window(bus, window_label, kFocusEvent, nullptr);
}

void emit_blur(ListenerRegistry& bus, std::string_view window_label) {
    emit_to_window(bus, window_label, kBlurEvent, nullptr);
}

void emit_scale_changed(ListenerRegistry& bus, std::string_view window_label, double scale_factor, std::uint32_t width,
                        std::uint32_t height) {
    emit_to_window(bus, window_label, kScaleChangedEvent,
                   {{"scaleFactor", scale_factor}, {"size", {{"width", width}, {"height", height}}}});
}

void emit_theme_changed(ListenerRegistry& bus, std::string_view window_label, Theme theme) {
    emit_to_window(bus, window_label, kThemeChangedEvent, theme == Theme::Dark ? "dark" : "light");
}

void emit_webview_created(ListenerRegistry& bus, std::string_view webview_label) {
    (void)bus.emit_all(kWebviewCreatedEvent, {{"label", webview_label}});
}

bool page_handles_close(const ListenerRegistry& bus, std::string_view window_label) {
    return bus.page_listeners().any_entry(kCloseRequestedEvent, [window_label](const ListenTarget& target) {
        return is_window_target(target, window_label);
    });
}

}  // namespace kestrona::events
