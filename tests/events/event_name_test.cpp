/*
 * Pins down which event names are accepted and how a refusal is worded. Names go through a
 * yes-or-no check and, where accepted, also through the variant that returns an error text, so
 * that the two agree. The messages are compared in full, so changing a word of them breaks a test.
 */
#include "bridge/events/event_name.h"

#include <gtest/gtest.h>

namespace kestrona::events {
namespace {

// The empty name is accepted too: the rule limits which characters may appear and asks for none.
TEST(EventName, AcceptsLettersAndDigitsOfAnyScriptAndTheFourMarks) {
    for (const char* name : {
             "",
             "deep-link://new-url",
             "bridge://close-requested",
             "a_b:c/d-e",
             "Événement",       // Latin with diacritics
             "событие",         // Cyrillic
             "イベント",         // Katakana
             "事件",             // Han
             "حدث",             // Arabic
             "٣٤",              // Arabic-Indic digits
             "১২৩",             // Bengali digits
             "Ⅻ",               // a Roman numeral (a letter-like number)
             "x²",              // a superscript digit (another kind of number)
             "----",
         }) {
        EXPECT_TRUE(is_valid_event_name(name)) << name;
        EXPECT_TRUE(check_event_name(name).has_value()) << name;
    }
}

TEST(EventName, RefusesEverythingElse) {
    // These are string views because a name may contain a NUL. "a\0b" is given with its length, 3;
    // as a C string it would end after "a" and be accepted.
    for (std::string_view name : {
             std::string_view("deep-link.new-url"),
             std::string_view("two words"),
             std::string_view("it's"),
             std::string_view("a\"b"),
             std::string_view("a;b"),
             std::string_view("a\\b"),
             std::string_view("tab\there"),
             std::string_view("emoji🙂"),
             std::string_view("a\0b", 3),     // embedded NUL
             std::string_view("\xC3\x28"),     // not UTF-8
             std::string_view("\xFF"),
         }) {
        EXPECT_FALSE(is_valid_event_name(name)) << name;
    }
}

// The first message ends with the refused name, while the second is fixed text.
TEST(EventName, WordsBothMessagesExactly) {
    EXPECT_EQ(check_event_name("a.b").error(), "only alphanumeric, '-', '/', ':', '_' permitted for event names: a.b");
    EXPECT_EQ(page_event_name_message(), "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
}

}  // namespace
}  // namespace kestrona::events
