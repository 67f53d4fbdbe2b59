// The saved window state's key file: what is read from files as the shell writes them, as a
// user may edit them and as a crash or another program may leave them.
#include "src/window/placement/window_state.h"
#include "src/window/placement/window_state_file.h"
#include "tests/support/state_file_test.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scoped_environment.h"

namespace kestrona::window::placement {
namespace {

// One key file and what it must read as. The braces of expected fill WindowState in order: size,
// maximised, position, zoom; an empty {} in one of these places means that value is absent.
struct Reading {
    const char* name;
    const char* text;
    WindowState expected;
};

const Reading readings[] = {
    {"empty file", "", {}},
    {"not a key file", "\x01\x02 garbage {}", {}},
    {"half a line", "[window]\nwid", {}},
    {"everything",
     "[window]\nwidth=1400\nheight=900\nmaximised=true\nx=-1200\ny=40\n[page]\nzoom=1.25\n",
     {LogicalSize{1400, 900}, true, LogicalPoint{-1200, 40}, 1.25}},
    {"only a size", "[window]\nwidth=1400\nheight=900\n", {LogicalSize{1400, 900}, false, std::nullopt, std::nullopt}},
    {"a width without a height", "[window]\nwidth=1400\n", {}},
    {"a size below the minimum", "[window]\nwidth=959\nheight=900\nmaximised=true\n", {std::nullopt, true, {}, {}}},
    {"exactly the minimum", "[window]\nwidth=960\nheight=640\n", {LogicalSize{960, 640}, false, {}, {}}},
    {"a size of no screen", "[window]\nwidth=99999999\nheight=900\n", {}},
    {"words for numbers", "[window]\nwidth=wide\nheight=900\nx=1\ny=2\n", {std::nullopt, false, LogicalPoint{1, 2}, {}}},
    {"a fraction for a size", "[window]\nwidth=1400.5\nheight=900\n", {}},
    {"x without y", "[window]\nwidth=1400\nheight=900\nx=10\n", {LogicalSize{1400, 900}, false, {}, {}}},
    {"maximised is not a boolean", "[window]\nmaximised=perhaps\n", {}},
    {"zoom between steps", "[page]\nzoom=1.3\n", {{}, false, {}, 1.25}},
    {"zoom below the ladder", "[page]\nzoom=0.01\n", {{}, false, {}, 0.3}},
    {"zoom above the ladder", "[page]\nzoom=40\n", {{}, false, {}, 3.0}},
    {"zoom not a number", "[page]\nzoom=nan\n", {}},
    {"zoom negative", "[page]\nzoom=-2\n", {}},
    {"zoom infinite", "[page]\nzoom=inf\n", {}},
    {"zoom a word", "[page]\nzoom=large\n", {}},
    {"keys in another group", "[other]\nwidth=1400\nheight=900\n", {}},
    {"comments and unknown keys", "# kept\n[window]\ncolour=blue\nwidth=1000\nheight=700\n", {LogicalSize{1000, 700}, false, {}, {}}},
};

TEST(WindowState, ReadsWhatItCanAndDropsTheRest) {
    for (const auto& reading : readings) {
        EXPECT_EQ(parse_window_state(reading.text), reading.expected) << reading.name;
    }
}

TEST(WindowState, WhatIsWrittenReadsBackTheSame) {
    // The round trip holds only for values the reader leaves alone: sizes of at least 960 by 640
    // and zooms that are steps already. A zoom of 1.3 would come back as 1.25.
    const WindowState states[] = {
        {},
        {LogicalSize{1400, 900}, true, LogicalPoint{-1200, 40}, 1.25},
        {LogicalSize{960, 640}, false, std::nullopt, 0.67},
        {std::nullopt, true, std::nullopt, 3.0},
    };
    for (const auto& state : states) {
        EXPECT_EQ(parse_window_state(serialise_window_state(state)), state) << serialise_window_state(state);
    }
}

TEST(WindowState, ZoomIsWrittenAsPeopleWriteIt) {
    const auto text = serialise_window_state({std::nullopt, false, std::nullopt, 0.67});
    // The newline in the search pins the end of the number: 0.67 has no exact binary form, and
    // written to 17 digits it would be 0.67000000000000004 and not match.
    EXPECT_NE(text.find("zoom=0.67\n"), std::string::npos) << text;
}

TEST(WindowState, NeverWritesASizeBelowTheMinimum) {
    const auto text = serialise_window_state({LogicalSize{500, 300}, false, std::nullopt, std::nullopt});
    // Reading back tells raising from leaving out: 500 by 300 written as it is, or no size at all,
    // would parse to no size, so only a size raised to the minimum passes.
    EXPECT_EQ(parse_window_state(text).size, minimum_window_size) << text;
}

class StateFolder : public testsupport::StateFileTest {
protected:
    void SetUp() override { make_state_home(window_state_file_name); }
};

TEST_F(StateFolder, PathIsTheShellsFolderUnderTheStateFolder) {
    EXPECT_EQ(window_state_path("/home/u/.local/state"), "/home/u/.local/state/kestrona-desktop/window-state.ini");
    // A state folder that already ends in a slash must not gain a second one.
    EXPECT_EQ(window_state_path("/s/"), "/s/kestrona-desktop/window-state.ini");
}

TEST_F(StateFolder, UserPathFollowsXdgStateHome) {
    testsupport::ScopedEnvironment environment;
    environment.set("XDG_STATE_HOME", state_home());
    const auto path = user_window_state_path();
    ASSERT_TRUE(path.has_value()) << path.error();
    EXPECT_EQ(*path, path_);
}

TEST_F(StateFolder, MissingFileGivesTheDefaults) { EXPECT_EQ(read_window_state(path_), WindowState{}); }

TEST_F(StateFolder, WrittenFileIsPrivateAndReadsBack) {
    const WindowState state{LogicalSize{1500, 950}, false, LogicalPoint{10, 20}, 1.5};
    ASSERT_TRUE(write_window_state(path_, serialise_window_state(state)).has_value());
    EXPECT_EQ(read_window_state(path_), state);
    GStatBuf status{};
    ASSERT_EQ(g_stat(path_.c_str(), &status), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: 0600 is read and
    // write for the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(StateFolder, OversizedFileIsNotRead) {
    std::string text = "[window]\nwidth=1500\nheight=950\n";
    // The size keys above are valid and the filler is one comment line, so only the length, a
    // little over 70 KB, can make the reader fall back to the defaults.
    text += "# " + std::string(70 * 1024, 'x') + "\n";
    ASSERT_TRUE(write_window_state(path_, text).has_value());
    EXPECT_EQ(read_window_state(path_), WindowState{});
}

TEST_F(StateFolder, FolderInPlaceOfTheFileGivesTheDefaults) {
    g_autofree gchar* shell_folder = g_path_get_dirname(path_.c_str());
    ASSERT_EQ(g_mkdir_with_parents(path_.c_str(), 0700), 0);
    EXPECT_EQ(read_window_state(path_), WindowState{});
    // A file can't take the place of the folder, and the writer must report that instead of
    // success.
    EXPECT_FALSE(write_window_state(path_, "[window]\n").has_value());
    g_rmdir(path_.c_str());
}

}  // namespace
}  // namespace kestrona::window::placement
