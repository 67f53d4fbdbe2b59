// The window layer's built-in events, and the close-request check it makes before a window
// closes. The window layer reports what changed; these helpers pick name, payload and addressing.
// Their emissions' errors are dropped: a page that cannot be told must not stop the window.
#pragma once

#include <cstdint>
#include <string_view>

#include "bridge/events/listener_registry.h"

namespace kestrona::events {

inline constexpr std::string_view kResizedEvent = "bridge://resize";
inline constexpr std::string_view kMovedEvent = "bridge://move";
inline constexpr std::string_view kCloseRequestedEvent = "bridge://close-requested";
inline constexpr std::string_view kDestroyedEvent = "bridge://destroyed";
inline constexpr std::string_view kFocusEvent = "bridge://focus";
inline constexpr std::string_view kBlurEvent = "bridge://blur";
inline constexpr std::string_view kScaleChangedEvent = "bridge://scale-change";
inline constexpr std::string_view kThemeChangedEvent = "bridge://theme-changed";
inline constexpr std::string_view kWebviewCreatedEvent = "bridge://webview-created";

enum class Theme { Light, Dark };

// Addressed to the window: listeners with target Window or WebviewWindow of that label, and Any.
TargetPredicate window_predicate(std::string_view window_label);

// Sizes and positions are physical pixels.
void emit_resized(ListenerRegistry& bus, std::string_view window_label, std::uint32_t width, std::uint32_t height);
void emit_moved(ListenerRegistry& bus, std::string_view window_label, std::int32_t x, std::int32_t y);
void emit_close_requested(ListenerRegistry& bus, std::string_view window_label);
void emit_destroyed(ListenerRegistry& bus, std::string_view window_label);
void emit_focus(ListenerRegistry& bus, std::string_view window_label);
void emit_blur(ListenerRegistry& bus, std::string_view window_label);
void emit_scale_changed(ListenerRegistry& bus, std::string_view window_label, double scale_factor, std::uint32_t width,
                        std::uint32_t height);
void emit_theme_changed(ListenerRegistry& bus, std::string_view window_label, Theme theme);
// To everyone.
void emit_webview_created(ListenerRegistry& bus, std::string_view webview_label);

// Asked when a close of the window is requested, before bridge://close-requested is emitted.
// True when some page listens for that event with target Window or WebviewWindow of this
// window's label: the native close is then cancelled and the page finishes the close itself.
// Targets Any, AnyLabel and Webview, and shell listeners, never cancel a close.
bool page_handles_close(const ListenerRegistry& bus, std::string_view window_label);

}  // namespace kestrona::events
