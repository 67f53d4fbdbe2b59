/*
 * Translates listen targets to and from the page's JSON and decides which listeners an emission
 * reaches. One table of kind names serves decoding, encoding and the error text. Delivery goes
 * through predicates that wrap the matching rule, with an empty predicate standing for everyone.
 */
#include "bridge/events/listen_target.h"

#include <array>
#include <utility>

namespace kestrona::events {
namespace {

// Names are compared exactly, case included, and unknown-kind errors list them in this order. A
// new kind also needs a look at has_label and the switch in emission_reaches.
constexpr std::array<std::pair<TargetKind, std::string_view>, 6> kKinds{{
    {TargetKind::Any, "Any"},
    {TargetKind::AnyLabel, "AnyLabel"},
    {TargetKind::App, "App"},
    {TargetKind::Window, "Window"},
    {TargetKind::Webview, "Webview"},
    {TargetKind::WebviewWindow, "WebviewWindow"},
}};

std::string expected_kinds() {
    std::string text;
    for (const auto& [kind, name] : kKinds) {
        if (!text.empty()) text += ", ";
        text += "`";
        text += name;
        text += "`";
    }
    return text;
}

}  // namespace

bool has_label(TargetKind kind) { return kind != TargetKind::Any && kind != TargetKind::App; }

std::string_view kind_name(TargetKind kind) {
    for (const auto& [k, name] : kKinds) {
        if (k == kind) return name;
    }
    return "Any";
}

std::expected<ListenTarget, std::string> decode_listen_target(const nlohmann::json& value) {
    if (!value.is_object()) {
        return std::unexpected(std::string("invalid type: ") + value.type_name() + ", expected an object with a `kind`");
    }
    const auto kind_it = value.find("kind");
    if (kind_it == value.end()) return std::unexpected(std::string("missing field `kind`"));
    if (!kind_it->is_string()) {
        return std::unexpected(std::string("invalid type: ") + kind_it->type_name() + ", expected a string for `kind`");
    }
    const auto& kind_text = kind_it->get_ref<const std::string&>();
    for (const auto& [kind, name] : kKinds) {
        if (kind_text != name) continue;
        ListenTarget target{kind, {}};
        // For Any and App a label sent by the page is ignored, whatever its type, and the target's
        // label stays empty.
        if (!has_label(kind)) return target;
        const auto label_it = value.find("label");
        if (label_it == value.end()) return std::unexpected(std::string("missing field `label`"));
        if (!label_it->is_string()) {
            return std::unexpected(std::string("invalid type: ") + label_it->type_name() +
                                   ", expected a string for `label`");
        }
        target.label = label_it->get<std::string>();
        return target;
    }
    return std::unexpected("unknown variant `" + kind_text + "`, expected one of " + expected_kinds());
}

nlohmann::json encode_listen_target(const ListenTarget& target) {
    nlohmann::json json{{"kind", kind_name(target.kind)}};
    if (has_label(target.kind)) json["label"] = target.label;
    return json;
}

// The two sides are not interchangeable. An emission to Window "main" reaches listeners on Window
// "main", AnyLabel "main" and Any, but not WebviewWindow "main"; an emission to AnyLabel "main"
// reaches every labelled kind with that label.
bool emission_reaches(const ListenTarget& emission, const ListenTarget& listener) {
    if (listener.kind == TargetKind::Any) return true;
    switch (emission.kind) {
        case TargetKind::Any:
            return true;
        case TargetKind::App:
            return listener.kind == TargetKind::App;
        case TargetKind::AnyLabel:
            return has_label(listener.kind) && listener.label == emission.label;
        case TargetKind::Window:
        case TargetKind::Webview:
        case TargetKind::WebviewWindow:
            // A label-specific emission reaches the same kind, and AnyLabel, of that label.
            return (listener.kind == emission.kind || listener.kind == TargetKind::AnyLabel) &&
                   listener.label == emission.label;
    }
    return false;
}

// The lambda owns its copy of the target, so the predicate can be queued and asked after the
// caller's target is gone.
TargetPredicate predicate_for(ListenTarget emission) {
    if (emission.kind == TargetKind::Any) return {};
    return [emission = std::move(emission)](const ListenTarget& listener) {
        return emission_reaches(emission, listener);
    };
}

// The order matters: calling an empty std::function throws, so emptiness is tested before the
// call.
bool listener_hears(const ListenTarget& listener, const TargetPredicate& predicate) {
    return listener.kind == TargetKind::Any || !predicate || predicate(listener);
}

}  // namespace kestrona::events
