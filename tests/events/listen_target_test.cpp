/*
 * Covers listener targets from their JSON form to their use in delivery. Decoding and encoding are
 * checked against literal JSON and against each other. Matching is then checked as a table of
 * emission addresses against listener targets, and finally through the predicate form, where an
 * address of Any yields no predicate at all.
 */
#include "bridge/events/listen_target.h"

#include <gtest/gtest.h>

namespace kestrona::events {
namespace {

using nlohmann::json;

// An empty label is a label: it decodes to a window target with the name "", unlike an absent one,
// which is an error for the kinds that need it.
TEST(ListenTargetDecoding, ReadsEveryKind) {
    const struct {
        const char* text;
        ListenTarget expected;
    } cases[] = {
        {R"({"kind":"Any"})", ListenTarget::any()},
        {R"({"kind":"App"})", ListenTarget::app()},
        {R"({"kind":"AnyLabel","label":"main"})", ListenTarget::any_label("main")},
        {R"({"kind":"Window","label":"main"})", ListenTarget::window("main")},
        {R"({"kind":"Webview","label":"main"})", ListenTarget::webview("main")},
        {R"({"kind":"WebviewWindow","label":"main"})", ListenTarget::webview_window("main")},
        // A label on a kind without one is ignored, as are unknown members.
        {R"({"kind":"App","label":"main","extra":1})", ListenTarget::app()},
        {R"({"kind":"Window","label":""})", ListenTarget::window("")},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_listen_target(json::parse(c.text));
        ASSERT_TRUE(decoded.has_value()) << c.text << ": " << decoded.error();
        EXPECT_EQ(*decoded, c.expected) << c.text;
    }
}

// Kinds are case-sensitive, so "any" is refused just like "Everyone". The messages tell an absent
// member from one of the wrong type, and a value that isn't an object is refused as a whole.
TEST(ListenTargetDecoding, RefusesMalformedTargets) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"kind":"Everyone"})",
         "unknown variant `Everyone`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`"},
        {R"({"kind":"any"})",
         "unknown variant `any`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`"},
        {R"({"kind":"Window"})", "missing field `label`"},
        {R"({"kind":"AnyLabel","label":7})", "invalid type: number, expected a string for `label`"},
        {R"({"label":"main"})", "missing field `kind`"},
        {R"({"kind":3})", "invalid type: number, expected a string for `kind`"},
        {R"("main")", "invalid type: string, expected an object with a `kind`"},
    };
    for (const auto& c : cases) {
        const auto decoded = decode_listen_target(json::parse(c.text));
        ASSERT_FALSE(decoded.has_value()) << c.text;
        EXPECT_EQ(decoded.error(), c.message) << c.text;
    }
}

TEST(ListenTargetEncoding, RoundTripsThroughThePageForm) {
    for (const auto& target : {ListenTarget::any(), ListenTarget::app(), ListenTarget::any_label("a"),
                               ListenTarget::window("b"), ListenTarget::webview("c"), ListenTarget::webview_window("d")}) {
        // The decoded result equals the target only if decoding succeeded, so an error fails here
        // as well.
        EXPECT_EQ(decode_listen_target(encode_listen_target(target)), target);
    }
    // The round trip alone would also pass if both directions shared the same mistake, so two
    // encodings are compared with fixed JSON. A kind without a label must not write one.
    EXPECT_EQ(encode_listen_target(ListenTarget::any()), json::parse(R"({"kind":"Any"})"));
    EXPECT_EQ(encode_listen_target(ListenTarget::window("main")), json::parse(R"({"kind":"Window","label":"main"})"));
}

// Rows: an emission's address; columns: the listener targets it reaches, of all targets below.
TEST(ListenTargetMatching, FollowsTheAddressingTable) {
    // Targets reached are collected in this order and compared as vectors, so each expected list
    // below has to keep it.
    const std::vector<ListenTarget> listeners{
        ListenTarget::any(),           ListenTarget::app(),
        ListenTarget::any_label("main"), ListenTarget::window("main"),
        ListenTarget::webview("main"),   ListenTarget::webview_window("main"),
        ListenTarget::any_label("other"), ListenTarget::window("other"),
        ListenTarget::webview("other"),  ListenTarget::webview_window("other"),
    };
    // An address of Any reaches all ten listeners. App reaches only Any and App, no labelled
    // listener. The label "main" reaches every kind with that label but not App, while Window
    // "main" reaches only Any, AnyLabel "main" and Window "main", not the WebviewWindow of the
    // same name. A label nobody listens under still reaches Any.
    const struct {
        ListenTarget emission;
        std::vector<ListenTarget> reached;
    } cases[] = {
        {ListenTarget::any(), listeners},
        {ListenTarget::app(), {ListenTarget::any(), ListenTarget::app()}},
        {ListenTarget::any_label("main"),
         {ListenTarget::any(), ListenTarget::any_label("main"), ListenTarget::window("main"),
          ListenTarget::webview("main"), ListenTarget::webview_window("main")}},
        {ListenTarget::window("main"),
         {ListenTarget::any(), ListenTarget::any_label("main"), ListenTarget::window("main")}},
        {ListenTarget::webview("main"),
         {ListenTarget::any(), ListenTarget::any_label("main"), ListenTarget::webview("main")}},
        {ListenTarget::webview_window("main"),
         {ListenTarget::any(), ListenTarget::any_label("main"), ListenTarget::webview_window("main")}},
        {ListenTarget::window("nobody"), {ListenTarget::any()}},
    };
    for (const auto& c : cases) {
        std::vector<ListenTarget> reached;
        for (const auto& listener : listeners) {
            if (emission_reaches(c.emission, listener)) reached.push_back(listener);
        }
        EXPECT_EQ(reached, c.reached) << encode_listen_target(c.emission).dump();
    }
}

// An Any listener hears an emission even when the predicate refuses every target, so the predicate
// can't be used to keep events from it.
TEST(ListenTargetMatching, AnyListenerHearsEveryPredicate) {
    const TargetPredicate never = [](const ListenTarget&) { return false; };
    EXPECT_TRUE(listener_hears(ListenTarget::any(), never));
    EXPECT_FALSE(listener_hears(ListenTarget::app(), never));
    // An empty predicate means no restriction, so App hears it although no function is there to
    // accept it. This is the form that predicate_for gives for Any, which is how such an emission
    // reaches everyone.
    EXPECT_TRUE(listener_hears(ListenTarget::app(), TargetPredicate{}));
    EXPECT_FALSE(predicate_for(ListenTarget::any()));  // an emission to Any has no predicate
}

}  // namespace
}  // namespace kestrona::events
