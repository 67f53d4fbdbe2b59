// Which of the engine's context-menu items the shell keeps, for no link, a link on the
// application host, a link to another host and a link nothing would follow.
#include "src/window/context_menu/menu_filter.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace kestrona::window::context_menu {
namespace {

// A bare host name without scheme or port. The link rows below show that the port plays no part in
// the comparison, while a sibling such as docs.kestrona.test counts as another host.
constexpr std::string_view host = "app.kestrona.test";

struct ItemRow {
    WebKitContextMenuAction action;
    // Kept with: no link, a link that stays, one that leaves for the browser, one refused.
    std::array<bool, 4> kept;
};

constexpr bool y = true;
constexpr bool n = false;

// Open Link stays only for a link the window itself would follow, and downloading a link is
// dropped only when the link is refused. Copying the address is kept even then. Items that open a
// new window, and the inspector, are dropped in all four columns, whatever the link is.
const ItemRow item_rows[] = {
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, {n, y, n, n}},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, {n, n, n, n}},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, {y, y, y, n}},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, {n, n, n, n}},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW, {n, n, n, n}},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_STOP, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_RELOAD, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_CUT, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_DELETE, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_UNICODE, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_BOLD, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, {n, n, n, n}},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW, {n, n, n, n}},
    {WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW, {n, n, n, n}},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, {y, y, y, y}},
    {WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, {y, y, y, y}},
    // The page's own items.
    {WEBKIT_CONTEXT_MENU_ACTION_CUSTOM, {y, y, y, y}},
};

// The order must match the columns of `kept` in ItemRow, because the test uses one index for both.
// Swapping two places here would compare answers with the wrong column.
constexpr std::array<LinkPlace, 4> places{LinkPlace::none, LinkPlace::stays, LinkPlace::leaves_for_browser,
                                          LinkPlace::refused};

// Asks about every action with each of the four places, so a row is four separate checks. A
// failure names the action's number and the index of the place, since EXPECT lets the remaining
// combinations run.
TEST(ContextMenuFilter, KeepsTheItemsThatDoSomethingInOneWindow) {
    for (const auto& row : item_rows) {
        for (std::size_t place = 0; place < places.size(); ++place) {
            EXPECT_EQ(keeps_item(row.action, places[place]), row.kept[place])
                << "action " << row.action << ", link place " << place;
        }
    }
}

// The address is what the engine reports for the link, possibly null; `opened` is empty where
// there is no link or it is refused.
struct LinkRow {
    const char* address;
    LinkPlace place;
    const char* opened;  // what the desktop would be given
};

// A null address and an empty one both mean no link. The address handed on is the parsed form, not
// the raw text: an upper-case host is lowercased with its port kept, and a space in the path
// becomes `%20`. A space in the host cannot be parsed, so that link is refused, as is the ftp
// scheme. A mailto link counts as staying although it has no host to compare.
const LinkRow link_rows[] = {
    {nullptr, LinkPlace::none, ""},
    {"", LinkPlace::none, ""},
    {"https://app.kestrona.test/projects/4", LinkPlace::stays, "https://app.kestrona.test/projects/4"},
    {"https://APP.kestrona.test:8443/x", LinkPlace::stays, "https://app.kestrona.test:8443/x"},
    {"https://example.org/a b", LinkPlace::leaves_for_browser, "https://example.org/a%20b"},
    {"http://docs.kestrona.test/", LinkPlace::leaves_for_browser, "http://docs.kestrona.test/"},
    {"mailto:team@example.org", LinkPlace::stays, "mailto:team@example.org"},
    {"ftp://files.example.org/x", LinkPlace::refused, ""},
    {"https://exa mple.org/", LinkPlace::refused, ""},
};

TEST(ContextMenuFilter, JudgesTheLinkAsAClickOnItWouldBe) {
    for (const auto& row : link_rows) {
        const Link link = judge_link(row.address, host);
        // The null address is passed to the function as it is; only the failure message needs a
        // printable word in its place.
        const char* shown = row.address ? row.address : "(none)";
        EXPECT_EQ(link.place, row.place) << shown;
        EXPECT_EQ(link.address, row.opened) << shown;
    }
}

// `kept` holds one flag per entry in menu order, separators included, so both lists have the same
// length in every row.
struct SeparatorRow {
    const char* name;
    std::vector<MenuEntry> entries;
    LinkPlace link;
    std::vector<bool> kept;
};

// The second member marks a separator. It is set here alone; the entries below are ordinary items.
constexpr MenuEntry separator{WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION, true};
constexpr MenuEntry open_link{WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, false};
constexpr MenuEntry new_window{WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, false};
constexpr MenuEntry download{WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, false};
constexpr MenuEntry copy_link{WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, false};
constexpr MenuEntry image_window{WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW, false};
constexpr MenuEntry copy_image{WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, false};
constexpr MenuEntry inspect{WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, false};
constexpr MenuEntry copy{WEBKIT_CONTEXT_MENU_ACTION_COPY, false};

// Items are judged first and separators by what is left: one survives only if a kept item stands
// before it and another after it, and a run of them shrinks to its first. With copy, separator,
// inspect, separator, copy_image, the inspector goes, the two separators become neighbours, and
// the flags are y, y, n, n, y. In the row with new_window first, the separator would open the
// menu, so it goes as well.
const SeparatorRow separator_rows[] = {
    {"the engine's menu for a link on the host",
     {open_link, new_window, download, copy_link},
     LinkPlace::stays,
     {y, n, y, y}},
    {"a link to another host keeps Download Linked File and Copy Link",
     {open_link, new_window, download, copy_link},
     LinkPlace::leaves_for_browser,
     {n, n, y, y}},
    {"a separator between two kept groups stays",
     {copy_link, separator, image_window, copy_image},
     LinkPlace::stays,
     {y, y, n, y}},
    {"a separator before a group that is gone goes",
     {copy, separator, inspect},
     LinkPlace::none,
     {y, n, n}},
    {"a separator after a group that is gone goes",
     {new_window, separator, copy},
     LinkPlace::none,
     {n, n, y}},
    {"two separators in a row become one",
     {copy, separator, inspect, separator, copy_image},
     LinkPlace::none,
     {y, y, n, n, y}},
    {"nothing left, nothing shown", {inspect, separator, new_window}, LinkPlace::none, {n, n, n}},
    {"an empty menu", {}, LinkPlace::none, {}},
};

TEST(ContextMenuFilter, SeparatorsStayOnlyBetweenKeptItems) {
    for (const auto& row : separator_rows) {
        // Comparing whole vectors also checks their length, so an empty menu must give an empty
        // list and no entry may be left without an answer.
        EXPECT_EQ(kept_entries(row.entries, row.link), row.kept) << row.name;
    }
}

}  // namespace
}  // namespace kestrona::window::context_menu
