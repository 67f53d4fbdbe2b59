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
#include "platform/glib/thread_handover.h"
#include "platform/key/invoke_key.h"
#include "src/instance/hand_over.h"
#include "src/instance/website_data_claim.h"
#include "src/instance/window_identity.h"
#include "src/instance/window_raise.h"
#include "src/sandbox/sandbox_probe.h"
#include "src/sandbox/sandbox_refusal.h"
#include "src/lib/app.h"
#include "src/lib/default_icon.h"
#include "src/lib/fatal.h"
#include "src/lib/manifest_thread.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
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

// What the "activate" handler and the hand-over need to reach the running application.
struct Runtime {
    App* app = nullptr;  // set once the application exists, before the event loop starts
    const std::vector<Plugin>* plugins = nullptr;
    std::optional<SetupStep> setup;
};

// Returns whether the setup step ran now (it runs once, on the first start event).
bool run_setup_procedure(Runtime& runtime) {
    // The manifest's window list is empty: no window is created from it. The setup step runs on
    // the first start event only, and is gone afterwards.
    if (!runtime.setup) return false;
    auto step = std::move(*runtime.setup);
    runtime.setup.reset();
    if (auto result = step(*runtime.app); !result) {
        fail_fatally("Failed to setup app: error encountered during setup hook: " + result.error());
    }
    return true;
}

// The window the user last worked in, which GTK keeps first in the application's list.
void raise_application_window(Runtime& runtime, const std::optional<std::string>& activation_token) {
    GList* windows = gtk_application_get_windows(runtime.app->gtk_application());
    if (windows != nullptr) instance::raise_window(GTK_WINDOW(windows->data), activation_token);
}

void on_activate(GApplication* application, gpointer data) {
    // Keep the application alive until the start event has had a chance to create a window.
    g_application_hold(application);
    glib::run_on_ui_thread([&runtime = *static_cast<Runtime*>(data)] {
        // A later activation (one the desktop sends to the running instance) shows the window
        // the user already has.
        if (!run_setup_procedure(runtime)) raise_application_window(runtime, std::nullopt);
        g_application_release(G_APPLICATION(runtime.app->gtk_application()));
    });
}

// A later start of the shell, handed over from its own process: treated as a launch of this one.
void receive_hand_over(Runtime& runtime, const instance::HandOver& hand_over) {
    if (runtime.app == nullptr) return;
    // The hand-over can be dispatched before the first start event (two starts at the same
    // moment): the window and the link routing come first, so the later start finds them.
    (void)run_setup_procedure(runtime);
    for (const auto& plugin : *runtime.plugins) {
        if (plugin.receive_later_start) plugin.receive_later_start(*runtime.app, hand_over.arguments);
    }
    raise_application_window(runtime, hand_over.activation_token);
}

glib::GObjectPtr<GtkApplication> start_desktop_runtime(const manifest::ShellManifest& manifest, char* program,
                                                       Runtime& runtime) {
    const char* id = manifest.configuration.application.identifier_as_application_id
                         ? manifest.configuration.identity.identifier.c_str()
                         : nullptr;
    // The windows carry the application id as their name, so desktops tie them to the launcher.
    if (id != nullptr) instance::adopt_program_name(id);
    // GTK sees only the program name: the launch link is the deep-link plug-in's to read.
    int gtk_argc = 1;
    char* gtk_argv_storage[] = {program, nullptr};
    char** gtk_argv = gtk_argv_storage;
    g_autoptr(GError) error = nullptr;
    if (!gtk_init_with_args(&gtk_argc, &gtk_argv, nullptr, nullptr, nullptr, &error)) {
        fail_fatally(std::string("Failed to initialize gtk backend!: ") +
                     (error ? error->message : "the display could not be opened"));
    }
    if (id != nullptr) instance::adopt_program_class(id);
    auto application = glib::GObjectPtr<GtkApplication>::adopt(gtk_application_new(id, G_APPLICATION_DEFAULT_FLAGS));
    // Exported before the id is taken on the bus, so a start that finds this one running can
    // always hand over to it.
    if (id != nullptr) {
        instance::accept_hand_overs(G_APPLICATION(application.get()), [&runtime](const instance::HandOver& hand_over) {
            receive_hand_over(runtime, hand_over);
        });
    }
    // With an id and a session bus, registering makes this process the one instance of the user's
    // session or finds the one that is; without a bus GLib runs it as an instance of its own.
    if (!g_application_register(G_APPLICATION(application.get()), nullptr, &error)) {
        fail_fatally(std::string("Failed to initialize gtk backend!: ") + error->message);
    }
    return application;
}

// This start found the shell already running for the user: its arguments go there and it ends,
// without a window and without registering the scheme handler again.
[[noreturn]] void hand_over_and_end(GtkApplication* application, const std::vector<std::string>& arguments) {
    if (auto sent = instance::hand_over(G_APPLICATION(application), arguments); !sent) {
        fail_fatally("Failed to hand over to the running Kestrona: " + sent.error());
    }
    std::exit(EXIT_SUCCESS);
}

// Every web process runs in the engine's sandbox (see website_data.h). The engine does not fall
// back when the sandbox cannot start: it ends the whole program at its first web process. So the
// shell asks first, before anything can start one, and ends with its reason instead.
void refuse_to_run_unsandboxed() {
    const auto verdict = sandbox::check_sandbox();
    if (verdict.outcome == sandbox::SandboxOutcome::Refused) {
        sandbox::end_with_sandbox_refusal(sandbox::refusal_message(verdict), sandbox::shown_refusal_message(verdict),
                                          fatal_exit_status);
    }
    if (verdict.outcome == sandbox::SandboxOutcome::UnsandboxedByEngine) {
        std::fprintf(stderr, "Kestrona shows its pages without the web sandbox, as %s asks\n",
                     sandbox::kEngineUnsandboxedVariable);
    }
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
    std::vector<std::string> arguments(argv, argv + argc);
    auto manifest = build_manifest_on_helper_thread();
    Runtime runtime{.app = nullptr, .plugins = &plugins_, .setup = std::nullopt};
    auto application = start_desktop_runtime(*manifest, argc > 0 ? argv[0] : const_cast<char*>("kestrona"), runtime);
    if (g_application_get_is_remote(G_APPLICATION(application.get()))) hand_over_and_end(application.get(), arguments);

    set_default_window_icon(manifest->window_icon);
    refuse_to_run_unsandboxed();

    // Held until the process ends. Without a session bus nothing above kept a second start
    // from getting here; the store decides, before the web engine opens it.
    auto store = instance::claim_website_data_store();
    if (!store) {
        std::fprintf(stderr, "%s\n", store.error().c_str());
        std::exit(EXIT_SUCCESS);
    }

    App app(std::move(manifest), application);
    app.set_arguments(std::move(arguments));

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

    runtime.app = &app;
    runtime.setup = std::move(setup_);
    g_signal_connect(application.get(), "activate", G_CALLBACK(on_activate), &runtime);
    // This process is the primary instance (or, without a session bus, one of its own), so the
    // activation is local: it posts the first start event.
    const int status = g_application_run(G_APPLICATION(application.get()), 0, nullptr);
    // Workers still waiting on the UI thread get a runtime error instead of waiting for ever.
    app.main_loop_queue().close();
    std::exit(status);
}

}  // namespace kestrona::shell
