// ListenTarget: whom a listener wants to hear about, and whom an emission addresses.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kestrona::events {

enum class TargetKind { Any, AnyLabel, App, Window, Webview, WebviewWindow };

struct ListenTarget {
    TargetKind kind = TargetKind::Any;
    std::string label;  // empty and unused for Any and App

    static ListenTarget any() { return {TargetKind::Any, {}}; }
    static ListenTarget any_label(std::string_view label) { return {TargetKind::AnyLabel, std::string(label)}; }
    static ListenTarget app() { return {TargetKind::App, {}}; }
    static ListenTarget window(std::string_view label) { return {TargetKind::Window, std::string(label)}; }
    static ListenTarget webview(std::string_view label) { return {TargetKind::Webview, std::string(label)}; }
    static ListenTarget webview_window(std::string_view label) {
        return {TargetKind::WebviewWindow, std::string(label)};
    }

    friend bool operator==(const ListenTarget&, const ListenTarget&) = default;
};

// Whether the kind carries a "label" member.
bool has_label(TargetKind kind);
std::string_view kind_name(TargetKind kind);

// The page's form: {"kind": "...", "label": "..."}. Unknown kinds, a missing or non-text
// label and a value that is not an object are refused with a decoder message.
std::expected<ListenTarget, std::string> decode_listen_target(const nlohmann::json& value);
nlohmann::json encode_listen_target(const ListenTarget& target);

// Decides per listener target whether an emission reaches it. Listeners whose target is Any
// hear every emission before any predicate is asked, so predicates only rule on the others.
using TargetPredicate = std::function<bool(const ListenTarget& listener_target)>;

// Whether an emission addressed to `emission` reaches a listener registered with `listener`.
bool emission_reaches(const ListenTarget& emission, const ListenTarget& listener);

// The predicate of an emission addressed to `emission`; empty (everyone) for Any.
TargetPredicate predicate_for(ListenTarget emission);

// The common rule of every delivery: Any hears everything, an empty predicate admits all.
bool listener_hears(const ListenTarget& listener, const TargetPredicate& predicate);

}  // namespace kestrona::events
