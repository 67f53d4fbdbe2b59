// Time from the engine reporting a failed load to the page that replaces it being on screen:
// the shell's failure page against the floor, the engine's own error page, in the same process
// and run, interleaved. "On screen" is the second animation frame after the document's content
// was parsed, the first frame that starts after the page was drawn once; the page reports it
// through a script-message handler. It prints medians, the 90th percentiles and the ratio of
// the shell's median to the floor's; it passes or fails nothing.
//
//   bench_failure_page [rounds]      (needs a display: run it under tests/support/sandbox-run.sh)
#include "src/window/load_failure/load_failure_controller.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Nothing listens here: a connection is refused at once, which is the failure measured.
constexpr const char* failing_host = "127.0.0.1";
constexpr const char* failing_address = "https://127.0.0.1:39999/login";

constexpr const char* report_script = R"(
addEventListener("DOMContentLoaded", () => requestAnimationFrame(() => requestAnimationFrame(
  () => window.webkit.messageHandlers.bench.postMessage(document.title))));
)";

struct Probe {
    WebKitWebView* view = nullptr;
    gint64 failed_at = 0;
    gint64 shown_at = 0;
};

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char*, GError*, gpointer data) {
    static_cast<Probe*>(data)->failed_at = g_get_monotonic_time();
    return FALSE;
}

void on_shown(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer data) {
    auto* probe = static_cast<Probe*>(data);
    if (probe->failed_at != 0 && probe->shown_at == 0) probe->shown_at = g_get_monotonic_time();
}

Probe* make_probe(GtkWidget* box, bool with_failure_page) {
    auto* probe = new Probe();
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    WebKitUserScript* script = webkit_user_script_new(report_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_shown), probe);
    webkit_user_content_manager_register_script_message_handler(content, "bench");
    probe->view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_user_content_manager(content));
    g_object_unref(content);
    // Connected first, so it runs before the shell's handler shows its page.
    g_signal_connect(probe->view, "load-failed", G_CALLBACK(on_load_failed), probe);
    if (with_failure_page) {
        kestrona::window::load_failure::recover_from_load_failures(probe->view, failing_host, failing_address);
    }
    gtk_widget_set_size_request(GTK_WIDGET(probe->view), 640, 832);
    gtk_box_pack_start(GTK_BOX(box), GTK_WIDGET(probe->view), TRUE, TRUE, 0);
    return probe;
}

// One failed load and the page after it; the time in microseconds, or -1 when nothing came.
gint64 measure(Probe* probe) {
    probe->failed_at = 0;
    probe->shown_at = 0;
    webkit_web_view_load_uri(probe->view, failing_address);
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (probe->shown_at == 0 && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, TRUE);
    return probe->shown_at == 0 ? -1 : probe->shown_at - probe->failed_at;
}

double percentile(std::vector<gint64> values, double p) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return static_cast<double>(values[at]) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "bench_failure_page: no display\n");
        return 1;
    }
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    Probe* shell = make_probe(box, true);
    Probe* floor = make_probe(box, false);
    gtk_widget_show_all(window);

    // One round each first, unmeasured: the web processes start and the page's files are read.
    measure(shell);
    measure(floor);
    std::vector<gint64> shell_times, floor_times;
    for (int i = 0; i < rounds; ++i) {
        // Alternating the order spreads a busy machine's drift over both.
        for (Probe* probe : (i % 2 == 0) ? std::vector{shell, floor} : std::vector{floor, shell}) {
            const gint64 took = measure(probe);
            if (took < 0) {
                std::fprintf(stderr, "bench_failure_page: no page after a failed load\n");
                return 1;
            }
            (probe == shell ? shell_times : floor_times).push_back(took);
        }
    }
    const double shell_median = percentile(shell_times, 0.5);
    const double floor_median = percentile(floor_times, 0.5);
    std::printf("failed load to page on screen, %d rounds (ms):\n", rounds);
    std::printf("  failure page       median %7.1f  p90 %7.1f\n", shell_median, percentile(shell_times, 0.9));
    std::printf("  engine error page  median %7.1f  p90 %7.1f   (floor)\n", floor_median,
                percentile(floor_times, 0.9));
    std::printf("  ratio of medians   %.2f\n", floor_median > 0 ? shell_median / floor_median : 0.0);
    gtk_widget_destroy(window);
    delete shell;
    delete floor;
    return 0;
}
