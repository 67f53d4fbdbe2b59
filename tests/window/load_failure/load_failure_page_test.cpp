// The failure page's document: its data enters only as JSON that cannot end its block, and the
// document carries its style and script inside it.
#include "src/window/load_failure/failure_page.h"
#include "src/window/load_failure/failure_texts.h"
#include "src/window/load_failure/reload_keys.h"

#include <gtest/gtest.h>
#include <gio/gio.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace kestrona::window::load_failure {
namespace {

// Facts whose addresses and details hold the characters that matter in HTML and JSON: angle
// brackets, an ampersand, double quotes and a whole closing script tag. The failed and the retry
// address differ, so a mix-up of the two would show. Each call builds a fresh value, which lets
// the tests compare against a second call.
FailureFacts hostile_facts() {
    return FailureFacts{FailureCause::certificate,
                        "app.kestrona.test",
                        "https://app.kestrona.test/x?</script><script>alert(1)</script>&a=\"b\"",
                        "https://app.kestrona.test/x?</script>",
                        "Certificate <b>issued</b> by an unknown authority & more",
                        std::chrono::milliseconds(4000)};
}

TEST(FailurePage, DataIsJsonWithoutMarkupCharacters) {
    const auto json = failure_data_json(hostile_facts());
    EXPECT_EQ(json.find('<'), std::string::npos);
    EXPECT_EQ(json.find('>'), std::string::npos);
    EXPECT_EQ(json.find('&'), std::string::npos);
    const auto data = nlohmann::json::parse(json);
    EXPECT_EQ(data["cause"], "certificate");
    EXPECT_EQ(data["host"], "app.kestrona.test");
    // Parsing gives back exactly what went in, so the escaping changes the spelling and loses
    // nothing.
    EXPECT_EQ(data["failedAddress"], hostile_facts().failed_address);
    EXPECT_EQ(data["retryAddress"], hostile_facts().retry_address);
    EXPECT_EQ(data["details"], hostile_facts().details);
    EXPECT_EQ(data["nextRetryMs"], 4000);
}

// The page shows what the shell gives it: its texts in the user's language (English here, where
// the tests run in the C locale), with that language's tag and direction.
TEST(FailurePage, DataCarriesTheTextsTheirLanguageAndTheCountdown) {
    const auto data = nlohmann::json::parse(failure_data_json(hostile_facts()));
    EXPECT_EQ(data["lang"], "en");
    EXPECT_EQ(data["dir"], "ltr");
    const auto& texts = data["texts"];
    EXPECT_EQ(texts["headline"], "Your connection to app.kestrona.test is not private");
    // The markup in the details is kept as plain characters behind the "Details: " prefix, not
    // stripped and not turned into HTML entities.
    EXPECT_EQ(texts["details"], "Details: Certificate <b>issued</b> by an unknown authority & more");
    EXPECT_EQ(texts["retry"], "Try again");
    EXPECT_EQ(texts["close"], "Close");
    // One text for each whole second the wait can have left, in the plural form for that count.
    const std::vector<std::string> countdown = texts["countdown"];
    // The index is the number of seconds left. A wait of 4000 ms needs the entries 0 to 4, five in
    // all; entry 0 names no number and entry 1 takes the singular.
    EXPECT_EQ(countdown, (std::vector<std::string>{"Trying again…", "Trying again in 1 second",
                                                   "Trying again in 2 seconds", "Trying again in 3 seconds",
                                                   "Trying again in 4 seconds"}));
}

TEST(FailurePage, EveryCauseHasItsOwnTextsNamingTheHost) {
    std::set<std::string> headlines;
    for (const auto cause : {FailureCause::no_network, FailureCause::host_not_found, FailureCause::unreachable,
                             FailureCause::timed_out, FailureCause::connection_dropped, FailureCause::certificate,
                             FailureCause::other}) {
        const auto texts = cause_texts(cause, "app.kestrona.test");
        EXPECT_FALSE(texts.headline.empty() || texts.explanation.empty() || texts.advice.empty());
        // The headline and the explanation are searched together, so either one may name the host.
        // Naming it in the advice alone would not do.
        EXPECT_NE((texts.headline + texts.explanation).find("app.kestrona.test"), std::string::npos)
            << texts.headline;
        headlines.insert(texts.headline);
    }
    // The set drops duplicates, so seven entries for seven causes means that no two share a
    // headline.
    EXPECT_EQ(headlines.size(), 7u);
    EXPECT_EQ(no_answer_within(std::chrono::milliseconds(2000)), "No answer within 2 seconds");
    EXPECT_EQ(no_answer_within(std::chrono::milliseconds(1000)), "No answer within 1 second");
    // A bound that is no whole number of seconds keeps its fraction: 1500 ms reads as 1.5, not
    // rounded to 1 or 2.
    EXPECT_EQ(no_answer_within(std::chrono::milliseconds(1500)), "No answer within 1.5 seconds");
    // The problems arrive as a set of bits. Each of the two bits set here adds its own sentence,
    // joined by a space; with no bit set, a general sentence stands in, so the details are not
    // left empty.
    EXPECT_EQ(certificate_problems(G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_EXPIRED),
              "The certificate was issued by an unknown authority. The certificate has expired.");
    EXPECT_EQ(certificate_problems(0), "The certificate was not accepted.");
}

TEST(FailurePage, DocumentHoldsStyleScriptAndOneDataBlock) {
    const auto html = failure_page_html(hostile_facts());
    // ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(html.has_value());
    // The template's three placeholders must be gone; one left over would mean that its part was
    // not filled in.
    EXPECT_EQ(html->find("@failure-data@"), std::string::npos);
    EXPECT_EQ(html->find("/*@failure.css@*/"), std::string::npos);
    EXPECT_EQ(html->find("/*@failure.js@*/"), std::string::npos);
    EXPECT_NE(html->find("data-bridge-drag-region"), std::string::npos);
    EXPECT_NE(html->find("Content-Security-Policy"), std::string::npos);
    // The hostile address appears only in its escaped form: exactly the two script elements of
    // the page itself end in the document.
    std::size_t ends = 0;
    for (auto at = html->find("</script>"); at != std::string::npos; at = html->find("</script>", at + 1)) ++ends;
    EXPECT_EQ(ends, 2u);
    const auto open = html->find("<script type=\"application/json\" id=\"failure-data\">");
    ASSERT_NE(open, std::string::npos);
    // The opening tag has no '>' before its end, so the JSON starts one character after the first
    // one found. It runs to the next closing tag, which is the block's own only because the data
    // cannot contain one.
    const auto body_start = html->find('>', open) + 1;
    const auto body_end = html->find("</script>", body_start);
    EXPECT_EQ(nlohmann::json::parse(html->substr(body_start, body_end - body_start))["failedAddress"],
              hostile_facts().failed_address);
}

TEST(ReloadKeys, CtrlRAndF5ReloadWithShiftSkippingTheCache) {
    // A key press, as its key value and modifier bits, and the reload it asks for. An empty
    // optional means the key is not a reload key.
    struct Row {
        guint key;
        guint state;
        std::optional<ReloadKind> expected;
    };
    const auto ctrl = GDK_CONTROL_MASK;
    const auto shift = GDK_SHIFT_MASK;
    // F5 works alone, the letter only with Ctrl, and Alt rules out either. With Shift held the
    // letter arrives as GDK_KEY_R, so both cases have to match. Lock bits must be masked out
    // before the modifiers are compared, or F5 would stop working while Caps Lock is on.
    const Row rows[] = {
        {GDK_KEY_F5, 0, ReloadKind::reload},
        {GDK_KEY_F5, shift, ReloadKind::bypass_cache},
        {GDK_KEY_F5, ctrl, ReloadKind::bypass_cache},
        {GDK_KEY_F5, GDK_LOCK_MASK | GDK_MOD2_MASK, ReloadKind::reload},  // Caps Lock, Num Lock
        {GDK_KEY_r, ctrl, ReloadKind::reload},
        {GDK_KEY_R, ctrl | shift, ReloadKind::bypass_cache},
        {GDK_KEY_r, 0, std::nullopt},
        {GDK_KEY_r, GDK_MOD1_MASK, std::nullopt},
        {GDK_KEY_r, ctrl | GDK_MOD1_MASK, std::nullopt},
        {GDK_KEY_F5, GDK_MOD1_MASK, std::nullopt},
        {GDK_KEY_F4, 0, std::nullopt},
    };
    for (const auto& row : rows) {
        // The state is kept as a plain integer because combined masks are no single enumerator,
        // and C++ needs the cast to turn it back.
        EXPECT_EQ(reload_key(row.key, static_cast<GdkModifierType>(row.state)), row.expected)
            << gdk_keyval_name(row.key) << " with state " << row.state;
    }
}

}  // namespace
}  // namespace kestrona::window::load_failure
