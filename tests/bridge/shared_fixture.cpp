#include "tests/bridge/shared_fixture.h"

namespace kestrona::bridgetest {

SharedBridge& shared_bridge() {
    // Lives until the process ends, like the bridge it holds.
    static auto* shared = [] {
        // Allocated before the bridge is created, because the plug-ins installed in the callback
        // keep a reference to its call log.
        auto* result = new SharedBridge();
        auto created = BridgeFixture::create([result](BridgeFixture& fixture) {
            auto& plugins = fixture.transport().plugins();
            auto stand_in = [&](const char* name) {
                plugins.add(name, stand_in_plugin(name, result->calls, fixture.transport()));
            };
            stand_in("opener");
            stand_in("deep-link");
            stand_in("path");
            fixture.install_event_plugin();
            for (const char* name : {"window", "webview", "app", "resources", "image", "menu"}) stand_in(name);
        });
        if (created) {
            result->fixture = *created;
        } else {
            // The static is set up once, so a failed build is not tried again: each later SetUp
            // stops with this same text.
            result->failure = created.error();
        }
        return result;
    }();
    return *shared;
}

// A one-string array is measured by its JSON length, while raw bytes on the blocked route arrive
// as an array of numbers and are counted by element. post() returns the state object and not the
// promise, so a test can read `settled` without awaiting an answer that may never come.
const std::string_view kPagePrelude = R"JS(
const I = window.__BRIDGE_INTERNALS__;
function describe(v) {
  if (v instanceof ArrayBuffer) {
    const b = new Uint8Array(v);
    let intact = true;
    for (let i = 0; i < b.length; i++) if (b[i] !== i % 251) { intact = false; break; }
    return {type: 'ArrayBuffer', length: b.length, intact};
  }
  if (Array.isArray(v)) {
    if (v.length === 1 && typeof v[0] === 'string') {
      return {type: 'array', length: JSON.stringify(v).length, intact: /^j*$/.test(v[0])};
    }
    return {type: 'numbers', length: v.length, intact: v.every((x, i) => x === i % 251)};
  }
  if (typeof v === 'string') return {type: 'string', length: JSON.stringify(v).length, intact: /^j*$/.test(v)};
  return {type: typeof v, value: v};
}
function settle(promise) {
  return promise.then((value) => ({ok: true, value}), (value) => ({ok: false, value}));
}
function post(cmd, payload, key, blocked) {
  const state = {settled: false};
  state.answer = new Promise((resolve) => {
    const callback = I.transformCallback((v) => { state.settled = true; resolve({ok: true, value: v}); }, true);
    const error = I.transformCallback((v) => { state.settled = true; resolve({ok: false, value: v}); }, true);
    const message = {cmd, callback, error, payload, options: {customProtocolIpcBlocked: blocked}};
    if (key !== undefined) message.__BRIDGE_INVOKE_KEY__ = key;
    window.ipc.postMessage(JSON.stringify(message));
  });
  return state;
}
)JS";

// Both parts share one scope, so a body that declares its own `I` with const does not parse.
std::string with_prelude(std::string_view body) { return std::string(kPagePrelude) + std::string(body); }

const std::string_view kPlainPage = "<!doctype html><html><head><title>remote</title></head><body>page</body></html>";

}  // namespace kestrona::bridgetest
