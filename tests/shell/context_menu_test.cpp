// The shell's context-menu shaping applied to a menu of the engine's own items, as the engine
// builds them for a link: the items that would open a window or reach the developer tools go,
// "Download Linked File" stays, and a link to another host gets "Open Link in Browser" in the place of "Open Link".
#include "src/window/context_menu/app_context_menu.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace kestrona::window::context_menu {
namespace {

constexpr std::string_view menu_host = "app.kestrona.test";

// Eight entries: four for the link, then Copy and Inspect Element, each behind a separator. The
// last separator is there to be orphaned, because once Inspect Element goes it would end the menu.
// The caller owns the returned menu, and the tests hold it in a g_autoptr.
WebKitContextMenu* engine_link_menu() {
    WebKitContextMenu* menu = webkit_context_menu_new();
    const WebKitContextMenuAction actions[] = {
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD};
    // A new item starts with a floating reference, which the menu takes over on append, so the
    // items are not released here.
    for (const auto action : actions) webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(action));
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_COPY));
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT));
    return menu;
}

// The menu as stock actions, a separator as NO_ACTION.
std::vector<WebKitContextMenuAction> actions_of(WebKitContextMenu* menu) {
    std::vector<WebKitContextMenuAction> actions;
    // The list belongs to the menu, so it is walked but not freed.
    for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
        actions.push_back(webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(node->data)));
    }
    return actions;
}

// Of the eight entries five remain. Open in New Window and Inspect Element are removed, and the
// second separator goes with the latter, while the one before Copy still divides two kept groups.
TEST(AppContextMenu, ALinkOnTheHostKeepsOpenLinkDownloadAndCopyLink) {
    g_autoptr(WebKitContextMenu) menu = engine_link_menu();
    // The menu is changed in place, so the same pointer is read again below.
    shape_context_menu(menu, "https://app.kestrona.test/projects/4", menu_host);
    const std::vector<WebKitContextMenuAction> expected{WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
                                                       WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
                                                       WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
                                                       WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION,
                                                       WEBKIT_CONTEXT_MENU_ACTION_COPY};
    EXPECT_EQ(actions_of(menu), expected);
}

// The replacement has to stand where Open Link stood, at the head of the menu, and not at its end.
// The rest matches the menu for a link on the host.
TEST(AppContextMenu, ALinkToAnotherHostIsOfferedToTheBrowser) {
    g_autoptr(WebKitContextMenu) menu = engine_link_menu();
    shape_context_menu(menu, "https://example.org/guide", menu_host);
    const std::vector<WebKitContextMenuAction> expected{WEBKIT_CONTEXT_MENU_ACTION_CUSTOM,
                                                       WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
                                                       WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
                                                       WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION,
                                                       WEBKIT_CONTEXT_MENU_ACTION_COPY};
    // Stops the test on a mismatch, because the checks below take the first item to be the one
    // that was put in.
    ASSERT_EQ(actions_of(menu), expected);
    GAction* action = webkit_context_menu_item_get_gaction(webkit_context_menu_first(menu));
    ASSERT_NE(action, nullptr);
    // The name ties the menu item to the action that opens the browser. With another name the item
    // would still be shown, but choosing it would not reach that action.
    EXPECT_STREQ(g_action_get_name(action), open_in_browser_action);
    // The action takes a string, so a target of another type would not fit it.
    EXPECT_TRUE(g_variant_type_equal(g_action_get_parameter_type(action), G_VARIANT_TYPE_STRING));
}

// The separator is the third entry of four and becomes the last once Inspect Element is removed,
// so it has to go too and two items remain.
TEST(AppContextMenu, WithoutALinkOnlyTheDeveloperToolsGo) {
    g_autoptr(WebKitContextMenu) menu = webkit_context_menu_new();
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_GO_BACK));
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_RELOAD));
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT));
    // Null stands for a click that hit no link.
    shape_context_menu(menu, nullptr, menu_host);
    const std::vector<WebKitContextMenuAction> expected{WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
                                                       WEBKIT_CONTEXT_MENU_ACTION_RELOAD};
    EXPECT_EQ(actions_of(menu), expected);
}

}  // namespace
}  // namespace kestrona::window::context_menu
