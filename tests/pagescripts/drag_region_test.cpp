// The drag-region script: which presses start a window drag (or a maximise toggle), judged by
// walking the press's composed path from its target outwards.
#include <gtest/gtest.h>

#include <string>

#include "tests/pagescripts/page_harness.h"

namespace kestrona::pagescripts {
namespace {

// Dispatches synthetic mouse presses at the elements of one page and checks, row by row, whether
// each was taken over and which window command came out. A row of the table names the element,
// button, click count and expected command; press_script turns it into page code that reports
// whether the press was cancelled and whether the page's own listener counted it. The test
// compares that report and the harness's record of sent requests with the row. The page is loaded
// once, so its press counter keeps growing, while the request record is cleared before each row.
constexpr std::string_view kTitleBar = R"(<!doctype html><html><body>
<div id="deep" data-bridge-drag-region="deep">
  <div id="deep-div">plain</div>
  <button id="deep-button">button</button>
  <a id="deep-link" href="#">link</a>
  <input id="deep-input"><select id="deep-select"><option>o</option></select><textarea id="deep-textarea"></textarea>
  <label id="deep-label">label</label>
  <details><summary id="deep-summary">summary</summary></details>
  <div id="deep-editable" contenteditable="true">editable</div>
  <div id="deep-editable-empty" contenteditable="">editable</div>
  <div id="deep-not-editable" contenteditable="false">not editable</div>
  <div id="deep-tabindex" tabindex="0">focusable</div>
  <div id="deep-tabindex-negative" tabindex="-1">not in tab order</div>
  <div id="deep-role-button" role="button">role button</div>
  <div id="deep-role-option" role="option">role option</div>
  <div id="deep-role-presentation" role="presentation">role presentation</div>
  <button id="button-deep" data-bridge-drag-region="deep"><span id="button-deep-span">in a marked button</span></button>
  <button id="button-false" data-bridge-drag-region="false">button marked false</button>
  <div id="false" data-bridge-drag-region="false"><span id="false-child">kept</span></div>
  <div id="other" data-bridge-drag-region="sometimes"><span id="other-child">defers</span></div>
  <div id="bare-in-deep" data-bridge-drag-region><span id="bare-in-deep-child">inner</span></div>
  <div id="host"></div>
</div>
<div id="bare" data-bridge-drag-region><span id="bare-child">child</span></div>
<div id="true" data-bridge-drag-region="true"><span id="true-child">child</span></div>
<a id="link-bare" href="#" data-bridge-drag-region>marked link</a>
<div id="unmarked"><span id="unmarked-child">no region</span></div>
<script>
  window.pressesSeenByPage = 0;
  document.addEventListener('mousedown', () => { window.pressesSeenByPage += 1; });
  const shadow = document.getElementById('host').attachShadow({ mode: 'open' });
  shadow.innerHTML = '<span id="in-shadow">inside a shadow root</span>';
</script>
</body></html>)";

// One press with its expected outcome. A non-empty command means that the press must be cancelled
// and hidden from the page's listener; an empty one means that it must stay uncancelled and be
// counted there.
struct Press {
    const char* target;  // element id; "host/in-shadow" reaches into the shadow root
    // DOM numbering: 0 is the primary button, 1 the middle one, 2 the secondary one.
    int button;
    // The MouseEvent click count: 1 for a single press, 2 for the second press of a double click.
    int detail;
    const char* command;  // the command sent, or "" for none
};

// Both names start with the prefix that is_window_command looks for; a command without it would
// escape the counts in the test.
constexpr const char* kDrag = "plugin:window|start_dragging";
constexpr const char* kToggle = "plugin:window|internal_toggle_maximize";

// Targets may repeat with another button or count, as deep-div does. To read a row, walk outwards
// from the target: for bare-in-deep-child the span has no mark, its parent is marked bare but was
// not pressed itself, so the walk ends there without a drag although the outer div is "deep".
const Press kPresses[] = {
    // Inside a "deep" region: plain elements drag, controls keep the press.
    {"deep-div", 0, 1, kDrag},
    {"deep", 0, 1, kDrag},
    {"deep-button", 0, 1, ""},
    {"deep-link", 0, 1, ""},
    {"deep-input", 0, 1, ""},
    {"deep-select", 0, 1, ""},
    {"deep-textarea", 0, 1, ""},
    {"deep-label", 0, 1, ""},
    {"deep-summary", 0, 1, ""},
    {"deep-editable", 0, 1, ""},
    {"deep-editable-empty", 0, 1, ""},
    {"deep-not-editable", 0, 1, kDrag},
    {"deep-tabindex", 0, 1, ""},
    {"deep-tabindex-negative", 0, 1, kDrag},
    {"deep-role-button", 0, 1, ""},
    {"deep-role-option", 0, 1, ""},
    {"deep-role-presentation", 0, 1, kDrag},
    {"host/in-shadow", 0, 1, kDrag},
    // A control that carries the attribute is judged by the attribute.
    {"button-deep", 0, 1, kDrag},
    {"button-deep-span", 0, 1, kDrag},
    {"button-false", 0, 1, ""},
    // "false" keeps the press even inside a deep region; other values defer to the parent.
    {"false", 0, 1, ""},
    {"false-child", 0, 1, ""},
    {"other", 0, 1, kDrag},
    {"other-child", 0, 1, kDrag},
    // A bare or "true" mark drags only when pressed directly, and decides for its children.
    {"bare", 0, 1, kDrag},
    {"bare-child", 0, 1, ""},
    {"true", 0, 1, kDrag},
    {"true-child", 0, 1, ""},
    {"link-bare", 0, 1, kDrag},
    {"bare-in-deep", 0, 1, kDrag},
    {"bare-in-deep-child", 0, 1, ""},
    // No region at all.
    {"unmarked-child", 0, 1, ""},
    // Click counts and buttons.
    {"deep-div", 0, 2, kToggle},
    {"deep-div", 0, 3, ""},
    {"deep-div", 1, 1, ""},
    {"deep-div", 2, 1, ""},
};

// Splits the target at its first slash: "host/in-shadow" looks up host in the document, then
// in-shadow in its shadow root, which script can reach because the root is open. Ids are pasted
// into single-quoted JavaScript unescaped, so they must not contain quotes.
std::string press_script(const Press& press) {
    const std::string target(press.target);
    const auto slash = target.find('/');
    const std::string lookup = slash == std::string::npos
        ? "document.getElementById('" + target + "')"
        : "document.getElementById('" + target.substr(0, slash) + "').shadowRoot.getElementById('" +
              target.substr(slash + 1) + "')";
    // The event must be cancelable, or dispatchEvent would return true whatever a listener did,
    // and composed, or the press inside the shadow root would never leave it. Dispatch is
    // synchronous, so comparing the counter with its earlier value right afterwards is enough.
    return "const element = " + lookup + ";\n"
           "const before = window.pressesSeenByPage;\n"
           "const press = new MouseEvent('mousedown', {bubbles: true, cancelable: true, composed: true, "
           "button: " + std::to_string(press.button) + ", detail: " + std::to_string(press.detail) + "});\n"
           "const notCancelled = element.dispatchEvent(press);\n"
           "return {taken: !notCancelled, pageSawIt: window.pressesSeenByPage > before};";
}

// Matches by prefix so that an unexpected window command is counted too, not just the two named
// above.
bool is_window_command(const SentRequest& request) { return request.command.starts_with("plugin:window|"); }

TEST(DragRegion, PressesAreJudgedByTheFirstDecisiveElementOfTheirPath) {
    PageHarness page;
    ASSERT_TRUE(page.load(kTitleBar));

    for (const Press& press : kPresses) {
        SCOPED_TRACE(std::string(press.target) + " button " + std::to_string(press.button) + " count " +
                     std::to_string(press.detail));
        // Without this, a command from an earlier row could satisfy the wait or spoil the zero
        // count below.
        page.clear_sent();
        auto result = page.run(press_script(press));
        ASSERT_TRUE(result.has_value()) << result.error();
        const std::string expected(press.command);
        if (!expected.empty()) {
            EXPECT_TRUE((*result)["taken"].get<bool>());
            EXPECT_FALSE((*result)["pageSawIt"].get<bool>()) << "a taken press must not reach the page";
            // The request may be recorded after the script has returned, hence the polling. A
            // fatal assertion is needed here because the next line indexes the first match.
            ASSERT_TRUE(page.wait_until([&] { return !page.sent_with(expected).empty(); }));
            EXPECT_EQ(page.sent_with(expected)[0].payload(), nlohmann::json::object());
        } else {
            EXPECT_FALSE((*result)["taken"].get<bool>());
            EXPECT_TRUE((*result)["pageSawIt"].get<bool>());
            // Absence cannot be waited for, so a later request is sent and awaited first, giving a
            // wrongly sent window command the chance to show up in the record.
            ASSERT_TRUE(page.run("await __BRIDGE_INTERNALS__.invoke('plugin:test|flush');").has_value());
            EXPECT_EQ(std::ranges::count_if(page.sent(), is_window_command), 0);
        }
        // Applies to both outcomes: a double press that sent a drag as well as the toggle would
        // count 2 and fail.
        std::size_t window_commands = std::ranges::count_if(page.sent(), is_window_command);
        EXPECT_LE(window_commands, 1u);
    }
}

}  // namespace
}  // namespace kestrona::pagescripts
