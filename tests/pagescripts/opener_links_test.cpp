// The opener's link script: clicks that would open a new tab are taken over and sent to the
// desktop; ordinary clicks are left to the page and the navigation policy.
#include <gtest/gtest.h>

#include <string>

#include "tests/pagescripts/page_harness.h"

namespace kestrona::pagescripts {
namespace {

// Clicks the links of one page with synthetic events and checks which clicks are cancelled and
// sent to the opener. For each row of the table, click_script dispatches the click and returns the
// verdict that the page's window listener noted. That listener then cancels the click itself,
// since a followed link would replace the page the later rows need. A taken click must show both
// the cancellation and the request, and an untouched one neither.
constexpr std::string_view kLinks = R"(<!doctype html><html><body>
<a id="blank-https" href="https://example.org/a" target="_blank">new tab</a>
<a id="plain-https" href="https://example.org/b">same tab</a>
<a id="blank-mailto" href="mailto:someone@example.org" target="_blank">mail</a>
<a id="blank-tel" href="tel:+4912345" target="_blank">phone</a>
<a id="blank-ftp" href="ftp://example.org/file" target="_blank">ftp</a>
<a id="blank-no-href" target="_blank">no address</a>
<a id="nested" href="https://example.org/c" target="_blank"><span id="nested-span">inside</span></a>
<a id="handled" href="https://example.org/d" target="_blank">handled by the page</a>
<script>
  document.getElementById('handled').addEventListener('click', (event) => event.preventDefault());
  // Runs after the link script (page code registers later): notes the verdict, then keeps the
  // test page where it is.
  window.addEventListener('click', (event) => {
    window.lastClickPrevented = event.defaultPrevented;
    event.preventDefault();
  });
</script>
</body></html>)";

struct Click {
    const char* target;
    const char* modifiers;  // members of the MouseEvent init, e.g. "ctrlKey: true"
    int button;
    const char* opened;  // the address sent to the opener, or "" when the click is left alone
};

// Ctrl or Shift turns the plain link into a taken click, while Meta or Alt leaves even a new-tab
// link alone. In the nested row the click lands on a span, and the address comes from the link
// around it.
const Click kClicks[] = {
    {"blank-https", "", 0, "https://example.org/a"},
    {"plain-https", "", 0, ""},
    {"plain-https", "ctrlKey: true", 0, "https://example.org/b"},
    {"plain-https", "shiftKey: true", 0, "https://example.org/b"},
    {"blank-https", "metaKey: true", 0, ""},
    {"blank-https", "altKey: true", 0, ""},
    {"blank-https", "", 1, ""},
    {"blank-mailto", "", 0, "mailto:someone@example.org"},
    {"blank-tel", "", 0, "tel:+4912345"},
    {"blank-ftp", "", 0, ""},
    {"blank-no-href", "", 0, ""},
    {"nested-span", "", 0, "https://example.org/c"},
};

// The comma is added if the modifier text is non-empty: "" ends the init at "button: 0", "ctrlKey:
// true" gives "button: 0, ctrlKey: true". The verdict is reset first, so a click that never
// reached the listener returns undefined and not the previous row's value.
std::string click_script(const Click& click) {
    return std::string("window.lastClickPrevented = undefined;\n") +
           "const click = new MouseEvent('click', {bubbles: true, cancelable: true, composed: true, button: " +
           std::to_string(click.button) + (click.modifiers[0] ? ", " : "") + click.modifiers + "});\n" +
           "document.getElementById('" + click.target + "').dispatchEvent(click);\n" +
           "return window.lastClickPrevented;";
}

TEST(OpenerLinks, NewTabClicksAreSentToTheDesktopAndOthersAreLeftAlone) {
    PageHarness page;
    ASSERT_TRUE(page.load(kLinks));

    for (const Click& click : kClicks) {
        SCOPED_TRACE(std::string(click.target) + " {" + click.modifiers + "} button " + std::to_string(click.button));
        page.clear_sent();
        auto prevented = page.run(click_script(click));
        ASSERT_TRUE(prevented.has_value()) << prevented.error();
        const std::string opened(click.opened);
        if (!opened.empty()) {
            EXPECT_EQ(*prevented, true);
            // The request may be recorded after the script returns. The fatal check also protects
            // the index on the next line.
            ASSERT_TRUE(page.wait_until([&] { return !page.sent_with("plugin:opener|open_url").empty(); }));
            EXPECT_EQ(page.sent_with("plugin:opener|open_url")[0].payload(), (nlohmann::json{{"url", opened}}));
        } else {
            EXPECT_EQ(*prevented, false);
            // Awaiting a later request gives a wrongly sent one time to appear before its absence
            // is checked.
            ASSERT_TRUE(page.run("await __BRIDGE_INTERNALS__.invoke('plugin:test|flush');").has_value());
            EXPECT_TRUE(page.sent_with("plugin:opener|open_url").empty());
        }
    }
}

// Kept out of the table because it mixes the two outcomes there: the page's own listener cancels
// the click, yet nothing may be sent. The empty last field is not read by click_script.
TEST(OpenerLinks, AClickThePageAlreadyHandledIsNotTakenOver) {
    PageHarness page;
    ASSERT_TRUE(page.load(kLinks));
    auto prevented = page.run(click_script({"handled", "", 0, ""}));
    ASSERT_TRUE(prevented.has_value()) << prevented.error();
    ASSERT_TRUE(page.run("await __BRIDGE_INTERNALS__.invoke('plugin:test|flush');").has_value());
    EXPECT_TRUE(page.sent_with("plugin:opener|open_url").empty());
}

}  // namespace
}  // namespace kestrona::pagescripts
