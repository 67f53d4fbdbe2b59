// The shell's context-menu shaping applied to a menu of the engine's own items, as the engine
// builds them for a link: the items that would open a window or reach the developer tools go,
// "Download Linked File" stays, and a link to another host gets "Open Link in Browser" in the place of "Open Link".
#include "src/window/context_menu/app_context_menu.h"
#include "src/window/context_menu/zoom_items.h"
#include "tests/support/engine_web_view.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

namespace kestrona::window::context_menu {
namespace {

constexpr std::string_view menu_host = "app.kestrona.test";

// Builds eight items: four for the link, a separator, Copy, a separator and the inspector. New
// items start with a floating reference that the menu takes over, so only the menu itself has to
// be released; the callers hold it in a g_autoptr.
WebKitContextMenu* engine_link_menu() {
    WebKitContextMenu* menu = webkit_context_menu_new();
    const WebKitContextMenuAction actions[] = {
        WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK, WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
        WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD};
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
    // The list belongs to the menu, so it is walked here and not freed.
    for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
        actions.push_back(webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(node->data)));
    }
    return actions;
}

TEST(AppContextMenu, ALinkOnTheHostKeepsOpenLinkDownloadAndCopyLink) {
    g_autoptr(WebKitContextMenu) menu = engine_link_menu();
    // Five of the eight items remain. The new-window item and the inspector are dropped, and the
    // second separator goes with the inspector, as it would otherwise end the menu.
    shape_context_menu(menu, "https://app.kestrona.test/projects/4", menu_host);
    const std::vector<WebKitContextMenuAction> expected{WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
                                                       WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
                                                       WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
                                                       WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION,
                                                       WEBKIT_CONTEXT_MENU_ACTION_COPY};
    EXPECT_EQ(actions_of(menu), expected);
}

TEST(AppContextMenu, ALinkToAnotherHostIsOfferedToTheBrowser) {
    g_autoptr(WebKitContextMenu) menu = engine_link_menu();
    shape_context_menu(menu, "https://example.org/guide", menu_host);
    // The custom item takes the first position, where Open Link was; the rest is the same as for a
    // link on the host.
    const std::vector<WebKitContextMenuAction> expected{WEBKIT_CONTEXT_MENU_ACTION_CUSTOM,
                                                       WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
                                                       WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
                                                       WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION,
                                                       WEBKIT_CONTEXT_MENU_ACTION_COPY};
    // This has to be an ASSERT: the lines below take the first item and read its action, which
    // makes sense only if the menu has the expected shape.
    ASSERT_EQ(actions_of(menu), expected);
    GAction* action = webkit_context_menu_item_get_gaction(webkit_context_menu_first(menu));
    ASSERT_NE(action, nullptr);
    EXPECT_STREQ(g_action_get_name(action), open_in_browser_action);
    // The action declares a string parameter, so whoever activates it must pass a string.
    EXPECT_TRUE(g_variant_type_equal(g_action_get_parameter_type(action), G_VARIANT_TYPE_STRING));
}

TEST(AppContextMenu, WithoutALinkOnlyTheDeveloperToolsGo) {
    g_autoptr(WebKitContextMenu) menu = webkit_context_menu_new();
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_GO_BACK));
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_RELOAD));
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    webkit_context_menu_append(menu, webkit_context_menu_item_new_from_stock_action(WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT));
    // A null address stands for a click that is not on a link. The separator goes along with the
    // inspector, leaving no line at the bottom of the menu.
    shape_context_menu(menu, nullptr, menu_host);
    const std::vector<WebKitContextMenuAction> expected{WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
                                                       WEBKIT_CONTEXT_MENU_ACTION_RELOAD};
    EXPECT_EQ(actions_of(menu), expected);
}

// The zoom steps end every menu; each is enabled where the zoom can take it, and steps the view.
TEST(AppContextMenu, EveryMenuEndsWithTheZoomSteps) {
    g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
    WebKitWebView* view = testsupport::new_engine_web_view(webkit_web_context_get_default(), content);
    // A new widget has a floating reference; sinking it makes this test an owner, and the unref at
    // the end gives that reference back. The view has to outlive the menus, whose actions change
    // its zoom.
    g_object_ref_sink(view);
    // `level` is the zoom before the menu is built, the three flags say which steps are then
    // enabled, and `after_in` is the zoom once the zoom-in item has been activated.
    struct Row {
        double level;
        bool in, out, reset;
        double after_in;
    };
    // At 1.0 there is nothing to reset. At 3.0 zooming in is disabled and the level stays put; at
    // 0.3 zooming out is. The steps are not of equal size: 1.0 goes to 1.1, but 0.3 goes to 0.5.
    const Row rows[] = {{1.0, true, true, false, 1.1}, {3.0, false, true, true, 3.0}, {0.3, true, false, true, 0.5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        // The level must be set before the items are added, because they are enabled or disabled
        // by the level found at that moment.
        webkit_web_view_set_zoom_level(view, row.level);
        g_autoptr(WebKitContextMenu) menu = engine_link_menu();
        // Taken before the zoom items are added, this count is also the position of the first new
        // one. With 8 engine items the separator is at 8 and the steps are at 9, 10 and 11.
        const guint engine_items = webkit_context_menu_get_n_items(menu);
        add_zoom_items(menu, view);
        // Four more items: one separator and the three steps. The positions read below depend on
        // this, so a mismatch ends the test.
        ASSERT_EQ(webkit_context_menu_get_n_items(menu), engine_items + 4);
        EXPECT_TRUE(webkit_context_menu_item_is_separator(webkit_context_menu_get_item_at_position(menu, engine_items)));
        const char* names[] = {zoom_in_action, zoom_out_action, zoom_reset_action};
        const bool enabled[] = {row.in, row.out, row.reset};
        GAction* actions[3] = {};
        for (guint i = 0; i < 3; ++i) {
            actions[i] = webkit_context_menu_item_get_gaction(webkit_context_menu_get_item_at_position(menu, engine_items + 1 + i));
            ASSERT_NE(actions[i], nullptr);
            EXPECT_STREQ(g_action_get_name(actions[i]), names[i]);
            EXPECT_EQ(g_action_get_enabled(actions[i]) != FALSE, enabled[i]) << names[i];
        }
        // Zooming in comes first so that the level has moved by the time reset is tried.
        g_action_activate(actions[0], nullptr);
        EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(view), row.after_in);
        // A disabled item does nothing, even when the level has moved since the menu was built.
        g_action_activate(actions[2], nullptr);
        // In the first row the level is now 1.1, but reset was disabled when the menu was built at
        // 1.0, so it stays at 1.1. In the other two rows reset was enabled and brings the level
        // back to 1.0.
        EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(view), row.reset ? 1.0 : row.after_in);
    }
    // An empty menu gets the zoom steps without a separator before them.
    g_autoptr(WebKitContextMenu) empty = webkit_context_menu_new();
    add_zoom_items(empty, view);
    // Three items instead of four, as there is nothing above them to separate.
    ASSERT_EQ(webkit_context_menu_get_n_items(empty), 3u);
    EXPECT_FALSE(webkit_context_menu_item_is_separator(webkit_context_menu_first(empty)));
    g_object_unref(view);
}

}  // namespace
}  // namespace kestrona::window::context_menu
