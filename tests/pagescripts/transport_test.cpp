// The transport and invoke: how requests are encoded and headed, how answers settle the
// promise, and the switch to the post route once the scheme fails.
#include <gtest/gtest.h>

#include <string>

#include "tests/pagescripts/page_harness.h"

namespace kestrona::pagescripts {
namespace {

// Each test gets its own harness and a freshly loaded page, so a switch to the post route or a
// responder set in one test does not reach the next. If the load fails, for instance because there
// is no display, the fatal assertion in SetUp keeps the test body from running.
class Transport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.load(kBlankPage)); }

    // Reports a script exception as a test failure and then returns null, so the caller's own
    // expectations still run. The error text is read only when the expectation fails, since
    // error() may not be called on a result that holds a value.
    nlohmann::json run(const std::string& body) {
        auto result = page.run(body);
        EXPECT_TRUE(result.has_value()) << result.error();
        return result.value_or(nlohmann::json());
    }

    PageHarness page;
};

TEST_F(Transport, InvokeWithoutPayloadSendsTheEmptyObjectWithTheBridgeHeaders) {
    // The count is compared with the one taken before the call, so callbacks that the installed
    // scripts may have registered themselves do not matter.
    const nlohmann::json result = run(R"(
        const before = __BRIDGE_INTERNALS__.callbacks.size;
        const answer = await __BRIDGE_INTERNALS__.invoke('plugin:test|echo');
        return {answer, leftBehind: __BRIDGE_INTERNALS__.callbacks.size - before};)");
    // The default responder echoes the arguments, so getting {} back shows that the omitted
    // payload was sent as an object and not as null.
    EXPECT_EQ(result["answer"], nlohmann::json::object());
    EXPECT_EQ(result["leftBehind"], 0) << "both callbacks of a settled call are gone";

    const auto sent = page.sent_with("plugin:test|echo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].route, SentRequest::Route::scheme);
    EXPECT_EQ(sent[0].body, "{}");
    EXPECT_EQ(sent[0].content_type, "application/json");
    EXPECT_EQ(sent[0].headers.at("bridge-invoke-key"), kTestInvokeKey);
    // The two ids must differ, or a success and a failure could not be told apart on the post
    // route, where the id alone selects the outcome.
    EXPECT_NE(sent[0].callback(), sent[0].error());
    EXPECT_EQ(sent[0].headers.at("bridge-callback"), std::to_string(sent[0].callback()));
}

// Four spellings of the same three bytes have to give the same request. A plain array counts as
// binary only as the whole payload; inside an object it stays a JSON array.
TEST_F(Transport, BinaryPayloadsTravelAsRawBodies) {
    for (const char* payload : {"new Uint8Array([1, 2, 255]).buffer", "new Uint8Array([1, 2, 255])",
                                "new DataView(new Uint8Array([1, 2, 255]).buffer)", "[1, 2, 255]"}) {
        SCOPED_TRACE(payload);
        // Without clearing, the second pass would find two requests and fail the count of one.
        page.clear_sent();
        const nlohmann::json answer = run(std::string("const answer = await __BRIDGE_INTERNALS__.invoke('plugin:test|echo', ") +
                                          payload + ");\nreturn Array.from(new Uint8Array(answer));");
        EXPECT_EQ(answer, (nlohmann::json{1, 2, 255})) << "an octet-stream answer arrives as an ArrayBuffer";
        const auto sent = page.sent_with("plugin:test|echo");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].content_type, "application/octet-stream");
        EXPECT_EQ(sent[0].body, std::string("\x01\x02\xff", 3));
    }
}

// Plain JSON.stringify would write a Map or an ArrayBuffer as {} and new Uint8Array([7, 8]) as
// {"0":7,"1":8}, so the expected text holds only if the payload is converted first. The object
// with __BRIDGE_TO_IPC_KEY__ is replaced as a whole by what that method returns.
TEST_F(Transport, JsonPayloadsConvertMapsBuffersAndSelfSerialisingObjects) {
    run(R"(
        return await __BRIDGE_INTERNALS__.invoke('plugin:test|echo', {
            map: new Map([['a', 1], ['b', new Map([['c', 2]])]]),
            nested: {deep: {__BRIDGE_TO_IPC_KEY__() { return 'replaced'; }}},
            bytes: new Uint8Array([7, 8]),
            buffer: new Uint8Array([9]).buffer,
            text: 'plain',
        });)");
    const auto sent = page.sent_with("plugin:test|echo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].payload(), nlohmann::json::parse(R"({"map": {"a": 1, "b": {"c": 2}},
        "nested": {"deep": "replaced"}, "bytes": [7, 8], "buffer": [9], "text": "plain"})"));
}

// Plain payloads are written without the converting replacer; a value that needs converting
// must be found wherever it sits, on both routes.
TEST_F(Transport, ValuesThatNeedConvertingAreFoundAtAnyDepthOnBothRoutes) {
    // Built from the inside out to match the JavaScript loop in the last case: {"k":1} becomes
    // {"d":{"k":1}} after one pass and sits under 40 "d" keys at the end. The JSON library reads a
    // braced list of pairs that start with a string as an object.
    nlohmann::json deep = {{"k", 1}};
    for (int level = 0; level < 40; ++level) deep = {{"d", deep}};
    // The first case needs no conversion and checks the plain path. The others hide the special
    // value inside an array, behind toJSON, in nested arrays and 40 levels down; new
    // Uint8Array([3]) within two arrays becomes [[[3]]].
    const struct {
        const char* payload;
        nlohmann::json expected;
    } cases[] = {
        {"{a: 1, b: [true, null, 'x'], c: {d: -2.5}}", R"({"a": 1, "b": [true, null, "x"], "c": {"d": -2.5}})"_json},
        {"{list: [1, {m: new Map([['k', 1]])}]}", R"({"list": [1, {"m": {"k": 1}}]})"_json},
        {"{t: {toJSON() { return new Map([['x', 2]]); }}}", R"({"t": {"x": 2}})"_json},
        {"{b: [[new Uint8Array([3])]]}", R"({"b": [[[3]]]})"_json},
        {"(() => { let v = new Map([['k', 1]]); for (let i = 0; i < 40; i++) v = {d: v}; return v; })()", deep},
    };
    // The scheme pass has to come first: after one failed scheme request the page stays on the
    // post route, so in the reverse order the scheme cases would arrive posted.
    for (const bool posted : {false, true}) {
        page.fail_scheme_requests(posted);
        for (const auto& c : cases) {
            page.clear_sent();
            run(std::string("await __BRIDGE_INTERNALS__.invoke('plugin:test|echo', ") + c.payload + ");");
            const auto sent = page.sent_with("plugin:test|echo");
            // This holds in the posted pass too, although its first call tries the scheme before
            // posting, because the harness does not record a request it fails.
            ASSERT_EQ(sent.size(), 1u) << c.payload;
            EXPECT_EQ(sent[0].route, posted ? SentRequest::Route::post : SentRequest::Route::scheme) << c.payload;
            EXPECT_EQ(sent[0].payload(), c.expected) << c.payload << (posted ? " (posted)" : "");
        }
    }
}

// The forged names come in different letter cases since header names are case-insensitive; the
// harness lowers them, so an upper-case BRIDGE-CALLBACK that got through would show up under the
// same key as the real one.
TEST_F(Transport, OptionHeadersArePassedOnButCannotReplaceTheBridgeHeaders) {
    run(R"(await __BRIDGE_INTERNALS__.invoke('plugin:test|echo', {}, {headers: {
        'X-Extra': 'yes', 'bridge-invoke-key': 'forged', 'BRIDGE-CALLBACK': '1', 'content-type': 'text/plain'}});)");
    const auto sent = page.sent_with("plugin:test|echo");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].headers.at("x-extra"), "yes");
    EXPECT_EQ(sent[0].headers.at("bridge-invoke-key"), kTestInvokeKey);
    EXPECT_NE(sent[0].headers.at("bridge-callback"), "1");
    EXPECT_EQ(sent[0].content_type, "application/json");
}

TEST_F(Transport, AFailureAnswerRejectsWithItsValue) {
    // The harness sends this with status 200 and Bridge-Response set to error, so the rejection
    // depends on that header and not on the HTTP status.
    page.set_responder([](const SentRequest& request) {
        return Answer{.ok = false, .value = "Command " + request.command + " not allowed by ACL", .bytes = std::nullopt};
    });
    // The script catches the rejection itself, because an exception leaving the body would come
    // back from run as text and leave no way to return the callback count. A leftBehind of 0 means
    // that a rejected call removes both of its callbacks, as a resolved one does.
    const nlohmann::json result = run(R"(
        const before = __BRIDGE_INTERNALS__.callbacks.size;
        try { await __BRIDGE_INTERNALS__.invoke('plugin:window|is_maximized', {label: 'main'}); return 'resolved'; }
        catch (failure) { return {failure, leftBehind: __BRIDGE_INTERNALS__.callbacks.size - before}; })");
    EXPECT_EQ(result, (nlohmann::json{{"failure", "Command plugin:window|is_maximized not allowed by ACL"},
                                      {"leftBehind", 0}}));
}

TEST_F(Transport, AfterAFailedSchemeRequestEveryRequestIsPostedAndSaysSo) {
    page.fail_scheme_requests(true);
    // One invoke covers the whole switch: the scheme request fails, the same call is posted, and
    // its promise resolves with the echoed payload, so the caller does not notice the change.
    EXPECT_EQ(run("return await __BRIDGE_INTERNALS__.invoke('plugin:test|echo', {first: 1});"),
              (nlohmann::json{{"first", 1}}));
    const auto first = page.sent_with("plugin:test|echo");
    ASSERT_EQ(first.size(), 1u) << "the failed scheme request is not recorded, its repeat is";
    EXPECT_EQ(first[0].route, SentRequest::Route::post);
    EXPECT_EQ(first[0].message["options"]["customProtocolIpcBlocked"], true);
    EXPECT_EQ(first[0].message["__BRIDGE_INVOKE_KEY__"], kTestInvokeKey);
    EXPECT_EQ(first[0].payload(), (nlohmann::json{{"first", 1}}));

    // The scheme works again, but the page stays on the post route; binary data becomes numbers.
    page.fail_scheme_requests(false);
    page.clear_sent();
    EXPECT_EQ(run(R"(return await __BRIDGE_INTERNALS__.invoke('plugin:test|echo',
                       {bytes: new Uint8Array([1, 2])}, {headers: {'X-Extra': 'yes'}});)"),
              (nlohmann::json{{"bytes", {1, 2}}}));
    // Counting all of sent() and not just one command shows that no scheme request was made beside
    // the posted one; the scheme would answer now, so an attempt would be recorded.
    ASSERT_EQ(page.sent().size(), 1u);
    // The reference points into the harness's own list and stays valid until another request is
    // recorded or the list is cleared.
    const SentRequest& second = page.sent()[0];
    EXPECT_EQ(second.route, SentRequest::Route::post);
    // Option headers travel inside the message here, so X-Extra keeps its capitals, while on the
    // scheme route the harness stores it as x-extra.
    EXPECT_EQ(second.message["options"], (nlohmann::json{{"headers", {{"X-Extra", "yes"}}}, {"customProtocolIpcBlocked", true}}));
    EXPECT_TRUE(second.message["callback"].is_number_unsigned());
    EXPECT_TRUE(second.message["error"].is_number_unsigned());
}

TEST_F(Transport, AnUnknownCallbackIdIsOnlyWarnedAbout) {
    // runCallback must return normally, since an exception would make run report a failure. The
    // replaced console.warn collects the messages and is restored in finally; the result is true
    // only for exactly one warning that names the id.
    EXPECT_EQ(run(R"(
        const warnings = [];
        const warn = console.warn;
        console.warn = (...parts) => warnings.push(parts.join(' '));
        try { __BRIDGE_INTERNALS__.runCallback(12345, 'nobody'); } finally { console.warn = warn; }
        return warnings.length === 1 && warnings[0].includes('12345');)"),
              true);
}

// The second argument of transformCallback asks for a single run: once is gone after 'a', while
// kept receives 'b' and 'c' and stays until it is unregistered. Ids must lie from 0 to 4294967295
// to fit the 32-bit values that SentRequest reads.
TEST_F(Transport, CallbacksHaveRandomIdsAndRunOnceWhenAsked) {
    const nlohmann::json result = run(R"(
        const seen = [];
        const once = __BRIDGE_INTERNALS__.transformCallback((data) => seen.push(data), true);
        const kept = __BRIDGE_INTERNALS__.transformCallback((data) => seen.push(data));
        __BRIDGE_INTERNALS__.runCallback(once, 'a');
        __BRIDGE_INTERNALS__.runCallback(kept, 'b');
        __BRIDGE_INTERNALS__.runCallback(kept, 'c');
        const stillThere = [__BRIDGE_INTERNALS__.callbacks.has(once), __BRIDGE_INTERNALS__.callbacks.has(kept)];
        __BRIDGE_INTERNALS__.unregisterCallback(kept);
        return {seen, stillThere, gone: __BRIDGE_INTERNALS__.callbacks.has(kept),
                inRange: [once, kept].every((id) => Number.isInteger(id) && id >= 0 && id < 2 ** 32),
                src: __BRIDGE_INTERNALS__.convertFileSrc('/a b/c.png')};)");
    EXPECT_EQ(result["seen"], (nlohmann::json{"a", "b", "c"}));
    EXPECT_EQ(result["stillThere"], (nlohmann::json{false, true}));
    // The field holds the result of has() after unregistering, so false is the outcome that means
    // the callback was removed.
    EXPECT_EQ(result["gone"], false);
    EXPECT_EQ(result["inRange"], true);
    // The path is encoded as one segment: each slash becomes %2F and the space %20.
    EXPECT_EQ(result["src"], "asset://localhost/%2Fa%20b%2Fc.png");
}

TEST_F(Transport, TheBridgeGlobalsCannotBeReplacedByThePage) {
    // Strict mode is what makes the test work: assigning to a read-only property throws a
    // TypeError there, but is silently ignored in sloppy code. An entry is false if the assignment
    // went through or threw some other error.
    const nlohmann::json result = run(R"(
        const attempts = (function () { 'use strict'; return {
            ipc: () => { window.ipc = {}; },
            internals: () => { window.__BRIDGE_INTERNALS__ = {}; },
            invoke: () => { __BRIDGE_INTERNALS__.invoke = () => {}; },
            postMessage: () => { __BRIDGE_INTERNALS__.postMessage = () => {}; },
            flag: () => { window.isBridge = false; },
        }; })();
        const refused = {};
        for (const [name, attempt] of Object.entries(attempts)) {
            try { attempt(); refused[name] = false; } catch (e) { refused[name] = e instanceof TypeError; }
        }
        return {refused, flag: window.isBridge, pattern: __BRIDGE_INTERNALS__.__BRIDGE_PATTERN__.pattern,
                patternFrozen: Object.isFrozen(__BRIDGE_INTERNALS__.__BRIDGE_PATTERN__),
                metadata: __BRIDGE_INTERNALS__.metadata, path: __BRIDGE_INTERNALS__.plugins.path};)");
    for (const char* name : {"ipc", "internals", "invoke", "postMessage", "flag"}) {
        EXPECT_EQ(result["refused"][name], true) << name;
    }
    EXPECT_EQ(result["flag"], true);
    EXPECT_EQ(result["pattern"], "brownfield");
    EXPECT_EQ(result["patternFrozen"], true);
    // Both labels are the defaults of ScriptValues, because the harness passes only the invoke key
    // and the zoom-key switch.
    EXPECT_EQ(result["metadata"], nlohmann::json::parse(R"({"currentWindow": {"label": "main"},
                                                             "currentWebview": {"label": "main"}})"));
    EXPECT_EQ(result["path"], nlohmann::json::parse(R"({"sep": "/", "delimiter": ":"})"));
}

}  // namespace
}  // namespace kestrona::pagescripts
