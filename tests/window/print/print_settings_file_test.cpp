// The remembered print settings: written beside the window state, read back as they were,
// without the pages of the last print, and nothing from a file that is not theirs.
#include "src/window/print/print_settings_file.h"
#include "tests/support/state_file_test.h"

#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>

namespace kestrona::window::print {
namespace {

class PrintSettingsFile : public testsupport::StateFileTest {
protected:
    void SetUp() override { make_state_home(print_settings_file_name); }
};

TEST(PrintSettingsPath, IsBesideTheWindowState) {
    EXPECT_EQ(print_settings_path_beside("/home/u/.local/state/kestrona-desktop/window-state.ini"),
              "/home/u/.local/state/kestrona-desktop/print-settings.ini");
    // A path without a folder gives a bare name, with no "./" or "/" put before it.
    EXPECT_EQ(print_settings_path_beside("window-state.ini"), "print-settings.ini");
}

TEST_F(PrintSettingsFile, ChosenSettingsComeBackWithoutTheLastPrintsPages) {
    auto chosen = glib::GObjectPtr<GtkPrintSettings>::adopt(gtk_print_settings_new());
    gtk_print_settings_set_printer(chosen.get(), "Print to File");
    gtk_print_settings_set_n_copies(chosen.get(), 3);
    gtk_print_settings_set_orientation(chosen.get(), GTK_PAGE_ORIENTATION_LANDSCAPE);
    // The mode and the ranges are separate settings, so both have to be cleared from what is
    // remembered; they are checked one by one below.
    gtk_print_settings_set_print_pages(chosen.get(), GTK_PRINT_PAGES_RANGES);
    // GTK counts pages from zero, so this range is the second and third page.
    GtkPageRange range{1, 2};
    gtk_print_settings_set_page_ranges(chosen.get(), &range, 1);
    auto page_setup = glib::GObjectPtr<GtkPageSetup>::adopt(gtk_page_setup_new());
    gtk_page_setup_set_orientation(page_setup.get(), GTK_PAGE_ORIENTATION_LANDSCAPE);
    // The page setup keeps its own copy of the paper size, so g_autoptr can free a5 when the test
    // ends.
    g_autoptr(GtkPaperSize) a5 = gtk_paper_size_new(GTK_PAPER_NAME_A5);
    gtk_page_setup_set_paper_size(page_setup.get(), a5);

    const auto kept = settings_to_remember(chosen.get());
    ASSERT_TRUE(write_print_settings(path_, kept.get(), page_setup.get()).has_value());

    GStatBuf status{};
    ASSERT_EQ(g_stat(path_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const RememberedPrint read = read_print_settings(path_);
    // Stops the test before the getters below are handed a null pointer.
    ASSERT_TRUE(read.settings);
    ASSERT_TRUE(read.page_setup);
    EXPECT_STREQ(gtk_print_settings_get_printer(read.settings.get()), "Print to File");
    EXPECT_EQ(gtk_print_settings_get_n_copies(read.settings.get()), 3);
    EXPECT_EQ(gtk_print_settings_get_orientation(read.settings.get()), GTK_PAGE_ORIENTATION_LANDSCAPE);
    // This getter also answers ALL when the key is absent, so it holds whether the mode was
    // removed or reset.
    EXPECT_EQ(gtk_print_settings_get_print_pages(read.settings.get()), GTK_PRINT_PAGES_ALL);
    // Reading the raw key shows that the ranges themselves are gone, not merely ignored because of
    // the mode.
    EXPECT_EQ(gtk_print_settings_get(read.settings.get(), GTK_PRINT_SETTINGS_PAGE_RANGES), nullptr);
    EXPECT_EQ(gtk_page_setup_get_orientation(read.page_setup.get()), GTK_PAGE_ORIENTATION_LANDSCAPE);
    EXPECT_STREQ(gtk_paper_size_get_name(gtk_page_setup_get_paper_size(read.page_setup.get())), GTK_PAPER_NAME_A5);
    // The choice itself is untouched: this print still prints its pages.
    EXPECT_EQ(gtk_print_settings_get_print_pages(chosen.get()), GTK_PRINT_PAGES_RANGES);
}

TEST_F(PrintSettingsFile, MissingOrForeignFilesGiveNothing) {
    EXPECT_FALSE(read_print_settings(path_).settings);
    g_autofree gchar* shell_folder = g_path_get_dirname(path_.c_str());
    // g_file_set_contents makes no folders, so the parent has to exist before the loop writes.
    ASSERT_EQ(g_mkdir_with_parents(shell_folder, 0700), 0);
    // The first text is no key file at all; the second is 102400 bytes of '#', one long comment
    // line with no group to load from.
    const std::string foreign[] = {"not a key file \x01\x02", std::string(100 * 1024, '#')};
    for (const auto& text : foreign) {
        ASSERT_TRUE(g_file_set_contents(path_.c_str(), text.data(), static_cast<gssize>(text.size()), nullptr));
        const RememberedPrint read = read_print_settings(path_);
        // Only the first 20 bytes go into the message, or a failure would print all 100 KB.
        EXPECT_FALSE(read.settings) << text.substr(0, 20);
        EXPECT_FALSE(read.page_setup) << text.substr(0, 20);
    }
}

}  // namespace
}  // namespace kestrona::window::print
