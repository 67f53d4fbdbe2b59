// What stays out of the page's reach: frames inside a bridged page get no bridge at all, and the
// invoke key cannot be found from page script, not even by a page that patched the built-ins
// the transport relies on before it sends anything.
#include <gtest/gtest.h>

#include <string>

#include "tests/pagescripts/page_harness.h"

namespace kestrona::pagescripts {
namespace {

// Runs scripts inside a loaded page and judges the plain JSON they bring back. The first test
// lists which bridge globals exist in the top window and in three kinds of frame. The second wraps
// built-ins so that they note the strings passing through, sends a request on each route, takes
// the wrappers off and walks the page's globals, looking for the test key in all texts gathered.
// The order matters, since the notes live in a window property that the walk reads. Both tests
// also check something that must be present, so that an empty result cannot pass for success.
TEST(Frames, FramesOfABridgedPageHaveNoBridge) {
    PageHarness page;
    ASSERT_TRUE(page.load(R"(<!doctype html><html><body>
        <iframe id="srcdoc" srcdoc="<p>inner</p>"></iframe>
        <iframe id="blank" src="about:blank"></iframe>
        </body></html>)"));
    // Covers a frame with inline content, a blank one and one added by script after loading. A
    // frame whose document is not complete is awaited through its load event before its window is
    // examined. Each report entry lists the names found, so a frame without a bridge yields an
    // empty array.
    auto result = page.run(R"(
        const late = document.createElement('iframe');
        document.body.appendChild(late);
        const frames = {srcdoc: document.getElementById('srcdoc'), blank: document.getElementById('blank'), late};
        const bridged = (w) => ['__BRIDGE__', '__BRIDGE_INTERNALS__', 'isBridge', 'ipc',
                                '__BRIDGE_EVENT_PLUGIN_INTERNALS__'].filter((name) => name in w);
        const report = {top: bridged(window)};
        for (const [name, frame] of Object.entries(frames)) {
            if (frame.contentDocument.readyState !== 'complete') {
                await new Promise((resolve) => frame.addEventListener('load', resolve, {once: true}));
            }
            report[name] = bridged(frame.contentWindow);
        }
        return report;)");
    ASSERT_TRUE(result.has_value()) << result.error();
    // The control for the loop below: the script looks for five names and the top window must have
    // them all. If one were renamed, this would fail, where the frames alone would still report
    // empty arrays.
    EXPECT_EQ((*result)["top"].size(), 5u);
    for (const char* frame : {"srcdoc", "blank", "late"}) {
        EXPECT_EQ((*result)[frame], nlohmann::json::array()) << frame;
    }
}

// Patches every built-in a careless transport would hand the key to, and notes each text those
// patches see.
constexpr std::string_view kInstallSpies = R"(
    const observed = window.observedByPage = [];
    const realStringify = JSON.stringify;
    const realApply = Reflect.apply;
    const note = (value) => {
        if (typeof value === 'string') { observed.push(value); return; }
        if (value === null || typeof value !== 'object' || value === window) return;
        let names = [];
        try { names = Reflect.ownKeys(value); } catch (e) { return; }
        for (const name of names) {
            try {
                const inner = Reflect.getOwnPropertyDescriptor(value, name);
                if (inner && typeof inner.value === 'string') observed.push(inner.value);
                if (inner && inner.value && typeof inner.value === 'object') {
                    for (const deeper of Reflect.ownKeys(inner.value)) {
                        const d = Reflect.getOwnPropertyDescriptor(inner.value, deeper);
                        if (d && typeof d.value === 'string') observed.push(d.value);
                    }
                }
            } catch (e) {}
        }
    };
    const restore = [];
    const patch = (owner, name, replacement) => {
        const original = Reflect.getOwnPropertyDescriptor(owner, name);
        restore.push(() => original ? Reflect.defineProperty(owner, name, original) : Reflect.deleteProperty(owner, name));
        Reflect.defineProperty(owner, name, {value: replacement, writable: true, configurable: true});
    };
    const realFetch = window.fetch;
    patch(window, 'fetch', function (...args) { args.forEach(note); return realApply(realFetch, this, args); });
    patch(JSON, 'stringify', function (...args) { args.forEach(note); return realApply(realStringify, this, args); });
    const realCall = Function.prototype.call;
    patch(Function.prototype, 'call', function (self, ...args) { note(self); args.forEach(note); return realApply(this, self, args); });
    const realFnApply = Function.prototype.apply;
    patch(Function.prototype, 'apply', function (self, args) { note(self); if (args) Array.from(args).forEach(note); return realApply(this, self, args || []); });
    patch(Map, Symbol.hasInstance, function (value) { note(value); return realApply(Function.prototype[Symbol.hasInstance], this, [value]); });
    patch(window.ipc, 'postMessage', function (...args) { args.forEach(note); });
    for (const name of ['toJSON', 'headers', 'signal', 'body', 'method', '__BRIDGE_TO_IPC_KEY__']) {
        restore.push(() => delete Object.prototype[name]);
        Object.defineProperty(Object.prototype, name, {configurable: true, get() { note(this); return undefined; }});
    }
    const realSet = Headers.prototype.set;
    patch(Headers.prototype, 'set', function (...args) { args.forEach(note); return realApply(realSet, this, args); });
    const realAppend = Headers.prototype.append;
    patch(Headers.prototype, 'append', function (...args) { args.forEach(note); return realApply(realAppend, this, args); });
    window.removeSpies = () => { while (restore.length) restore.pop()(); void realCall; void realFnApply; };
    return true;)";

// Every text reachable from the page's globals: string values and the source of every function
// that is not native, walked through own properties (getters and setters included), prototypes,
// and the entries of maps such as the callback table.
constexpr std::string_view kCollectTexts = R"(
    const texts = new Set(window.observedByPage || []);
    const seen = new Set();
    const nativeSource = /\{\s*\[native code\]\s*\}$/;
    const visit = (value, depth) => {
        if (typeof value === 'string') { texts.add(value); return; }
        if (value === null || (typeof value !== 'object' && typeof value !== 'function')) return;
        if (seen.has(value) || depth > 10) return;
        seen.add(value);
        if (value instanceof Node) return;
        if (typeof value === 'function') {
            const source = Function.prototype.toString.call(value);
            if (!nativeSource.test(source)) texts.add(source);
        }
        if (value instanceof Map) for (const [k, v] of value) { visit(k, depth + 1); visit(v, depth + 1); }
        let names = [];
        try { names = Reflect.ownKeys(value); } catch (e) { return; }
        for (const name of names) {
            if (typeof name === 'string') texts.add(name);
            let d;
            try { d = Reflect.getOwnPropertyDescriptor(value, name); } catch (e) { continue; }
            if (!d) continue;
            if ('value' in d && d.value !== window) visit(d.value, depth + 1);
            if (d.get) visit(d.get, depth + 1);
            if (d.set) visit(d.set, depth + 1);
        }
        try { visit(Reflect.getPrototypeOf(value), depth + 1); } catch (e) {}
    };
    for (const name of Reflect.ownKeys(window)) {
        if (typeof name === 'string') texts.add(name);
        const d = Reflect.getOwnPropertyDescriptor(window, name);
        if (!d) continue;
        if ('value' in d && d.value !== window) visit(d.value, 0);
        if (d.get) visit(d.get, 0);
        if (d.set) visit(d.set, 0);
    }
    // Error stacks from inside the transport, on both routes' encoders.
    const failing = {inner: {__BRIDGE_TO_IPC_KEY__() { throw new Error('thrown while encoding'); }}};
    try { await __BRIDGE_INTERNALS__.invoke('plugin:test|echo', failing); } catch (e) { texts.add(String(e.stack)); texts.add(String(e)); }
    try { await __BRIDGE_INTERNALS__.invoke('plugin:test|echo', {}, {get headers() { throw new Error('from options'); }}); }
    catch (e) { texts.add(String(e.stack)); }
    return Array.from(texts);)";

// Searches for the key as a substring because it could sit within a longer text, such as a
// function's source, a serialised body or an error stack. The elements must all be strings, as the
// collecting script ensures, since get would throw on another type.
bool mentions_key(const nlohmann::json& texts) {
    for (const auto& text : texts) {
        if (text.get<std::string>().find(kTestInvokeKey) != std::string::npos) return true;
    }
    return false;
}

// Works in three stages on one page: wrappers and requests, proof that the key was really sent,
// then the search. The page holds the notes between stages, so it must not be reloaded in between.
TEST(InvokeKey, IsNotFindableFromPageScript) {
    PageHarness page;
    ASSERT_TRUE(page.load("<!doctype html><html><body><p>page</p></body></html>"));

    // The wrappers for fetch, stringify, call, apply and the header methods note their arguments
    // and pass the call on, so requests still work. The one for postMessage notes without
    // forwarding, so a message sent through it would not arrive. Accessors on Object.prototype
    // note the object being read: looking up a missing "signal" on an options object {headers: {a:
    // "v"}} records "v", because notes reach one nested level.
    auto spies = page.run(kInstallSpies);
    ASSERT_TRUE(spies.has_value()) << spies.error();
    // One request on each route while every spy is in place.
    auto scheme = page.run("return await __BRIDGE_INTERNALS__.invoke('plugin:test|echo', {route: 'scheme'}, "
                           "{headers: {'X-Extra': 'yes'}});");
    // A failed request would leave the wrappers with little to see, so the test stops here instead
    // of going on to a search that proves nothing.
    ASSERT_TRUE(scheme.has_value()) << scheme.error();
    // Makes the scheme route fail, so that the next invoke has to travel as a posted message. That
    // is why the second request's key is read from its message and not from a header.
    page.fail_scheme_requests(true);
    auto post = page.run("return await __BRIDGE_INTERNALS__.invoke('plugin:test|echo', {route: 'post'});");
    ASSERT_TRUE(post.has_value()) << post.error();
    // Undone before the collecting script, which calls invoke itself.
    page.fail_scheme_requests(false);
    // Restores run from the last patch to the first, and a property that did not exist before is
    // deleted. This has to precede the walk, whose own use of call and property lookups would
    // otherwise run through the wrappers. The recorded notes stay on the window.
    ASSERT_TRUE(page.run("window.removeSpies(); return true;").has_value());

    // The key really travelled on both routes, so the spies had their chance.
    const auto sent = page.sent_with("plugin:test|echo");
    // Fetched before the walk, because the collecting script invokes the same echo command again.
    // Two entries are expected, the scheme request first and the posted one second.
    ASSERT_EQ(sent.size(), 2u);
    // Without these two checks, a transport that had stopped sending the key would pass the search
    // below.
    EXPECT_EQ(sent[0].headers.at("bridge-invoke-key"), kTestInvokeKey);
    EXPECT_EQ(sent[1].message["__BRIDGE_INVOKE_KEY__"], kTestInvokeKey);

    // Starts from the notes, then follows own properties, prototypes and map entries of the
    // window's values down to depth 10, with a set of visited objects to end cycles. Accessors are
    // inspected as functions and not called, and DOM nodes are not entered. Finally it provokes
    // two errors, one while arguments are encoded and one while options are read, to add their
    // texts and stacks.
    auto texts = page.run(kCollectTexts);
    ASSERT_TRUE(texts.has_value()) << texts.error();
    ASSERT_TRUE(texts->is_array());
    // The walk did reach the bridge's own functions and the page's spy records.
    const std::string joined = texts->dump();
    // Shows that function sources were gathered. The joined text is JSON, where quotes and line
    // breaks are escaped, so phrases sought in it should contain neither.
    EXPECT_NE(joined.find("function postMessage(message)"), std::string::npos) << "the transport's source was inspected";
    // Shows that the provoked error was caught and its text added.
    EXPECT_NE(joined.find("thrown while encoding"), std::string::npos);
    // Searches the separate strings instead of the joined dump, so JSON escaping cannot hide a
    // match.
    EXPECT_FALSE(mentions_key(*texts));
}

}  // namespace
}  // namespace kestrona::pagescripts
