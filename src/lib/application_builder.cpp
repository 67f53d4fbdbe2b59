#include "src/lib/application_builder.h"

#include "bridge/commands/app/app_commands.h"
#include "bridge/commands/event/event_commands.h"
#include "bridge/commands/image/image_commands.h"
#include "bridge/commands/menu/menu_commands.h"
#include "bridge/commands/path/path_commands.h"
#include "bridge/commands/resources/resources_commands.h"
#include "bridge/commands/webview/webview_commands.h"
#include "bridge/commands/window/window_commands.h"
#include "bridge/transport/channel_plugin.h"
#include "platform/key/invoke_key.h"
#include "src/lib/app.h"
#include "src/lib/fatal.h"
#include "src/lib/manifest_thread.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

namespace kestrona::shell {
namespace {

// The built-in command groups of the bridge, in the order their plug-ins are looked up. The
// opener's and the deep-link plug-in's commands come with those plug-ins.
void install_builtin_commands(App& app) {
    auto& plugins = app.transport().plugins();
    const auto& facts = app.manifest().package_facts;
    const auto& identifier = app.manifest().configuration.identity.identifier;
    commands::install_path_commands(plugins, identifier);
    commands::install_event_commands(plugins, app.worker_pool(), app.events());
    commands::install_window_commands(plugins, app.worker_pool(), app.main_loop_queue(), app.window_directory(),
                                      app.close_requests());
    commands::install_webview_commands(plugins, app.window_directory());
    commands::install_app_commands(plugins, {.name = facts.name, .version = facts.version.text(), .identifier = identifier});
    commands::install_resources_commands(plugins);
    commands::install_image_commands(plugins);
    commands::install_menu_commands(plugins);
    transport::register_channel_plugin(plugins, app.transport().channel_data());
}

// What the "activate" handler needs to run the setup procedure once the loop is ready.
struct Runtime {
    App* app = nullptr;
    std::optional<SetupStep> setup;
};

void run_setup_procedure(Runtime& runtime) {
    // The manifest's window list is empty: no window is created from it. The setup step runs on
    // the first start event only, and is gone afterwards.
    if (!runtime.setup) return;
    auto step = std::move(*runtime.setup);
    runtime.setup.reset();
    if (auto result = step(*runtime.app); !result) {
        fail_fatally("Failed to setup app: error encountered during setup hook: " + result.error());
    }
}

void on_activate(GApplication* application, gpointer data) {
    // Keep the application alive until the start event has had a chance to create a window.
    g_application_hold(application);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        +[](gpointer runtime) -> gboolean {
            run_setup_procedure(*static_cast<Runtime*>(runtime));
            g_application_release(G_APPLICATION(static_cast<Runtime*>(runtime)->app->gtk_application()));
            return G_SOURCE_REMOVE;
        },
        data, nullptr);
}

glib::GObjectPtr<GtkApplication> start_desktop_runtime(const manifest::ShellManifest& manifest, char* program) {
    // GTK sees only the program name: the launch link is the deep-link plug-in's to read.
    int gtk_argc = 1;
    char* gtk_argv_storage[] = {program, nullptr};
    char** gtk_argv = gtk_argv_storage;
    g_autoptr(GError) error = nullptr;
    if (!gtk_init_with_args(&gtk_argc, &gtk_argv, nullptr, nullptr, nullptr, &error)) {
        fail_fatally(std::string("Failed to initialize gtk backend!: ") +
                     (error ? error->message : "the display could not be opened"));
    }
    const char* id = manifest.configuration.application.identifier_as_application_id
                         ? manifest.configuration.identity.identifier.c_str()
                         : nullptr;
    auto application = glib::GObjectPtr<GtkApplication>::adopt(gtk_application_new(id, G_APPLICATION_DEFAULT_FLAGS));
    if (!g_application_register(G_APPLICATION(application.get()), nullptr, &error)) {
        fail_fatally(std::string("Failed to initialize gtk backend!: ") + error->message);
    }
    return application;
}

}  // namespace

ApplicationBuilder& ApplicationBuilder::plugin(Plugin plugin) {
    std::erase_if(plugins_, [&](const Plugin& existing) { return existing.name == plugin.name; });
    plugins_.push_back(std::move(plugin));
    return *this;
}

ApplicationBuilder& ApplicationBuilder::setup(SetupStep step) {
    setup_ = std::move(step);
    return *this;
}

void ApplicationBuilder::run(int argc, char** argv) {
    auto manifest = build_manifest_on_helper_thread();
    auto application = start_desktop_runtime(*manifest, argc > 0 ? argv[0] : const_cast<char*>("kestrona"));

    App app(std::move(manifest), application);
    app.set_arguments(std::vector<std::string>(argv, argv + argc));

    // The invoke key exists before any web view, so every page's transport script carries it.
    auto invoke_key = key::generate_invoke_key();
    if (!invoke_key) fail_fatally("error while running the Kestrona desktop app: " + invoke_key.error());
    app.start_bridge(std::move(*invoke_key));
    install_builtin_commands(app);

    for (const auto& plugin : plugins_) {
        if (auto result = plugin.initialise(app); !result) {
            fail_fatally("error while running the Kestrona desktop app: plugin " + plugin.name +
                         " failed to initialise: " + result.error());
        }
    }

    Runtime runtime{.app = &app, .setup = std::move(setup_)};
    g_signal_connect(application.get(), "activate", G_CALLBACK(on_activate), &runtime);
    // Activation is always local here: without an application id no other instance is asked.
    const int status = g_application_run(G_APPLICATION(application.get()), 0, nullptr);
    // Workers still waiting on the UI thread get a runtime error instead of waiting for ever.
    app.main_loop_queue().close();
    std::exit(status);
}

}  // namespace kestrona::shell
