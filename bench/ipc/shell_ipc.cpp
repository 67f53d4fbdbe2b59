// The shell side of the IPC benchmark: the bridge exactly as the end-to-end tests build it (real
// access control, transport, page scripts and page API, attached to web views of the default
// context), with one echo plug-in in the place of the window commands, since those are the keys
// the remote application may call. "minimize" answers its arguments; "close" sends 1 MiB of raw
// bytes or of JSON through the page's channel. The scheme route is measured on a plain page of
// the remote application, the post route on one whose policy blocks the "ipc" scheme.
#include <cstdio>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "bench/ipc/workload.h"
#include "bridge/transport/page_channel.h"
#include "bridge/transport/request_body_args.h"
#include "tests/bridge/fixture/bridge_fixture.h"
#include "tests/bridge/fixture/test_page.h"

namespace {

using namespace kestrona;
using benchipc::kMiB;

const transport::Bytes& raw_payload() {
    static const transport::Bytes bytes = [] {
        transport::Bytes data(kMiB);
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 251);
        return data;
    }();
    return bytes;
}

const std::string& json_payload() {
    static const std::string text = "\"" + std::string(kMiB - 2, 'j') + "\"";
    return text;
}

transport::CommandHandler echo_plugin(transport::Transport& transport) {
    return [&transport](const std::shared_ptr<events::PageHost>& webview, std::string_view command,
                        const transport::RequestBody& body, const transport::HeaderMap&, transport::ReplyHandle reply,
                        std::span<const access::CommandRule>) {
        const auto* args = std::get_if<nlohmann::json>(&body);
        if (command == "minimize") {
            reply.respond_json(args ? *args : nlohmann::json());
            return true;
        }
        if (command == "close") {
            auto channel = transport::channel_arg(body, command, "channel", webview, transport.channel_data());
            if (!channel) {
                reply.reject(channel.error());
                return true;
            }
            if (args && args->value("kind", std::string()) == "raw") {
                (void)channel->send(transport::BytesReply{raw_payload()});
            } else {
                (void)channel->send(transport::JsonReply{json_payload()});
            }
            reply.respond_json(nullptr);
            return true;
        }
        return false;
    };
}

constexpr std::string_view kRoutes = R"JS(
const I = window.__BRIDGE_INTERNALS__;
const smallCall = (payload) => I.invoke('plugin:window|minimize', payload);
const big = (kind) => new Promise((resolve, reject) => {
  const channel = new window.__BRIDGE__.core.Channel((value) => resolve(value));
  I.invoke('plugin:window|close', {channel, kind}).catch(reject);
});
const bigRaw = () => big('raw');
const bigJson = () => big('json');
)JS";

constexpr std::string_view kPlainPage = "<!doctype html><title>shell</title>";
constexpr std::string_view kBlockedPage =
    "<!doctype html><meta http-equiv=\"Content-Security-Policy\" content=\"connect-src 'none'\"><title>shell</title>";

nlohmann::json measure(bridgetest::TestPage& page, std::string_view mode, std::string_view route, int count) {
    const std::string body = "const mode = '" + std::string(mode) + "', route = '" + std::string(route) +
                             "', count = " + std::to_string(count) + ", size = " + std::to_string(kMiB) + ";\n" +
                             std::string(kRoutes) + std::string(benchipc::kWorkload);
    auto result = page.run(body);
    if (!result) return {{"error", result.error()}};
    return *result;
}

}  // namespace

int main() {
    auto created = bridgetest::BridgeFixture::create([](bridgetest::BridgeFixture& fixture) {
        fixture.transport().plugins().add("window", echo_plugin(fixture.transport()));
    });
    if (!created) {
        std::fprintf(stderr, "shell: %s\n", created.error().c_str());
        return 1;
    }
    bridgetest::BridgeFixture& fixture = **created;

    // The same order as the floor (scheme, post, raw, JSON), each on a fresh page: the post route
    // needs a page that blocks the scheme, and no latency is measured on a page that has just
    // moved tens of megabytes.
    nlohmann::json results = {{"program", "shell"}};
    const auto on_page = [&fixture](std::string_view html, auto measure_on) {
        bridgetest::TestPage page(fixture);
        if (!page.load_html(html)) return false;
        measure_on(page);
        return true;
    };
    const bool measured =
        on_page(kPlainPage,
                [&](auto& page) { results["scheme"] = measure(page, "latency", "scheme", benchipc::kLatencyCalls); }) &&
        on_page(kBlockedPage,
                [&](auto& page) { results["post"] = measure(page, "latency", "post", benchipc::kLatencyCalls); }) &&
        on_page(kPlainPage, [&](auto& page) {
            results["raw"] = measure(page, "transfer", "raw", benchipc::kTransferCalls);
            results["json"] = measure(page, "transfer", "json", benchipc::kTransferCalls);
        });
    if (!measured) return 1;
    std::printf("%s\n", results.dump().c_str());
    std::fflush(stdout);
    return 0;
}
