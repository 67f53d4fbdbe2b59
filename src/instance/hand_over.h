// Handing a later start over to the instance that is already running for this user.
//
// The desktop application object has an application id, so GLib makes it unique on the session
// bus: the first start owns the id (the primary instance), and every later start finds itself
// remote. A remote start sends its process arguments, exactly as the operating system gave them,
// to the primary as the parameter of the application action "hand-over", and ends. The primary
// treats them as a launch of its own: a launch link is routed like one found at start-up, and its
// window is raised.
//
// An action rather than GLib's command-line forwarding: the arguments travel as raw bytes with no
// option parsing in between, so a link arrives with its query untouched, and an argument that
// looks like one of GLib's own options cannot turn the start into something else.
#pragma once

#include <gio/gio.h>

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrona::instance {

inline constexpr const char* hand_over_action_name = "hand-over";

// What a later start hands over.
struct HandOver {
    // The later start's process arguments, the program name first.
    std::vector<std::string> arguments;
    // The Wayland activation token the desktop gave the later start (XDG_ACTIVATION_TOKEN): it
    // lets the primary take the focus where the compositor prevents focus stealing. The X11
    // startup id travels in the platform data that GTK adds to every forwarded call, and GTK
    // applies it to the display before `receive` runs.
    std::optional<std::string> activation_token;
};

using HandOverReceiver = std::function<void(const HandOver&)>;

// Adds the "hand-over" action to `application`; call it before registering, so that the action
// is already exported when a remote start first looks at the primary. `receive` runs on the main
// thread, inside the event loop, once for every later start.
void accept_hand_overs(GApplication* application, HandOverReceiver receive);

// For a registered application that is remote: sends `arguments` and this start's activation
// token to the primary and waits until the message has left for the bus.
[[nodiscard]] std::expected<void, std::string> hand_over(GApplication* application,
                                                         const std::vector<std::string>& arguments);

// The parameter of the action, and its reading on the primary's side. A parameter of another
// shape is refused (nullopt): only another start of the shell should send it, but any process of
// the user's session can.
// `hand_over_parameter` returns a floating reference, as GVariant constructors do.
[[nodiscard]] GVariant* hand_over_parameter(const HandOver& hand_over);
[[nodiscard]] std::optional<HandOver> read_hand_over_parameter(GVariant* parameter);

}  // namespace kestrona::instance
