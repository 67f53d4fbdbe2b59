#include "src/instance/hand_over.h"

#include <memory>
#include <utility>

namespace kestrona::instance {
namespace {

// The arguments as byte strings (they need not be text), then named extras.
constexpr const char* parameter_shape = "(aaya{sv})";
constexpr const char* activation_token_key = "activation-token";
constexpr const char* activation_token_variable = "XDG_ACTIVATION_TOKEN";

void on_hand_over(GSimpleAction*, GVariant* parameter, gpointer data) {
    // The action is declared with a boxed parameter of any type, so that a caller who sends the
    // wrong shape is refused here, quietly, instead of by a GLib assertion.
    if (parameter == nullptr || !g_variant_is_of_type(parameter, G_VARIANT_TYPE_VARIANT)) return;
    g_autoptr(GVariant) inner = g_variant_get_variant(parameter);
    if (auto hand_over = read_hand_over_parameter(inner)) (*static_cast<HandOverReceiver*>(data))(*hand_over);
}

std::optional<std::string> environment(const char* name) {
    const char* value = g_getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string{value};
}

}  // namespace

GVariant* hand_over_parameter(const HandOver& hand_over) {
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE("aay"));
    for (const auto& argument : hand_over.arguments) {
        // A byte string carries its terminating zero; an argument cannot contain one.
        g_variant_builder_add_value(&arguments, g_variant_new_bytestring(argument.c_str()));
    }
    GVariantBuilder extras;
    g_variant_builder_init(&extras, G_VARIANT_TYPE_VARDICT);
    if (hand_over.activation_token && g_utf8_validate(hand_over.activation_token->c_str(), -1, nullptr)) {
        g_variant_builder_add(&extras, "{sv}", activation_token_key,
                              g_variant_new_string(hand_over.activation_token->c_str()));
    }
    return g_variant_new("(aaya{sv})", &arguments, &extras);
}

std::optional<HandOver> read_hand_over_parameter(GVariant* parameter) {
    if (parameter == nullptr || !g_variant_is_of_type(parameter, G_VARIANT_TYPE(parameter_shape))) {
        return std::nullopt;
    }
    HandOver hand_over;
    g_autoptr(GVariant) arguments = g_variant_get_child_value(parameter, 0);
    const gsize count = g_variant_n_children(arguments);
    for (gsize i = 0; i < count; ++i) {
        g_autoptr(GVariant) argument = g_variant_get_child_value(arguments, i);
        gsize length = 0;
        const auto* bytes = static_cast<const char*>(g_variant_get_fixed_array(argument, &length, 1));
        // A byte string ends in a zero byte; one inside it would cut a C string short, so the
        // whole argument is refused rather than read as something shorter.
        if (length == 0 || bytes[length - 1] != '\0') return std::nullopt;
        std::string text{bytes, length - 1};
        if (text.find('\0') != std::string::npos) return std::nullopt;
        hand_over.arguments.push_back(std::move(text));
    }
    g_autoptr(GVariant) extras = g_variant_get_child_value(parameter, 1);
    const char* token = nullptr;
    if (g_variant_lookup(extras, activation_token_key, "&s", &token) && *token != '\0') {
        hand_over.activation_token = std::string{token};
    }
    return hand_over;
}

void accept_hand_overs(GApplication* application, HandOverReceiver receive) {
    g_autoptr(GSimpleAction) action = g_simple_action_new(hand_over_action_name, G_VARIANT_TYPE_VARIANT);
    g_signal_connect_data(action, "activate", G_CALLBACK(on_hand_over), new HandOverReceiver(std::move(receive)),
                          +[](gpointer data, GClosure*) { delete static_cast<HandOverReceiver*>(data); },
                          G_CONNECT_DEFAULT);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action));
}

std::expected<void, std::string> hand_over(GApplication* application, const std::vector<std::string>& arguments) {
    const HandOver message{.arguments = arguments, .activation_token = environment(activation_token_variable)};
    // GApplication forwards an action activated on a remote application to the primary, with
    // the platform data (the startup id among it) that GTK adds.
    g_action_group_activate_action(G_ACTION_GROUP(application), hand_over_action_name,
                                   g_variant_new_variant(hand_over_parameter(message)));
    GDBusConnection* bus = g_application_get_dbus_connection(application);
    if (bus == nullptr) return std::unexpected(std::string{"no session bus connection"});
    // The call is sent without waiting for an answer; it must have left before the process ends.
    g_autoptr(GError) error = nullptr;
    if (!g_dbus_connection_flush_sync(bus, nullptr, &error)) return std::unexpected(std::string{error->message});
    return {};
}

}  // namespace kestrona::instance
