// A download's file in a real folder: a free name claimed without replacing anything, even when
// two claims of one name race, a partial file that becomes the final name only when complete,
// and nothing left behind by a failed one.
#include "src/downloads/free_name.h"
#include "src/downloads/partial_file.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace kestrona::downloads {
namespace {

// Runs the naming and partial-file functions in a real temporary folder and judges them by listing
// the folder and reading files back. claim_free_name tries one candidate name after another
// through the function it is given, which either creates a file exclusively or moves one without
// replacing. On top of that, a download goes from create_partial_file to either give_final_name or
// discard. Files that were there beforehand must keep their names and contents throughout.
class DownloadFolder : public ::testing::Test {
protected:
    // A fresh, empty folder each time; a test that calls TearDown() and SetUp() starts over.
    void SetUp() override {
        temporary_.emplace();
        ASSERT_FALSE(temporary_->path().empty());
        folder_ = temporary_->path().string();
    }
    void TearDown() override { temporary_.reset(); }

    [[nodiscard]] std::string path(const std::string& name) const { return folder_ + "/" + name; }

    // Replaces a file that already has the name, which lets a test fill a partial file it has just
    // created. A failed ASSERT leaves only this helper, so the test itself carries on with the
    // failure recorded.
    void write(const std::string& name, const std::string& contents) const {
        ASSERT_TRUE(g_file_set_contents(path(name).c_str(), contents.data(), static_cast<gssize>(contents.size()),
                                        nullptr));
    }

    [[nodiscard]] std::string read(const std::string& name) const {
        g_autofree gchar* contents = nullptr;
        gsize length = 0;
        // A marker and not an empty string, because a freshly claimed file exists and reads as
        // empty.
        if (!g_file_get_contents(path(name).c_str(), &contents, &length, nullptr)) return "<missing>";
        return {contents, length};
    }

    // GLib leaves out the . and .. entries but reports hidden files, so comparing the whole set
    // also catches stray files.
    [[nodiscard]] std::set<std::string> names() const {
        std::set<std::string> found;
        g_autoptr(GDir) dir = g_dir_open(folder_.c_str(), 0, nullptr);
        if (dir == nullptr) return found;
        while (const char* name = g_dir_read_name(dir)) found.insert(name);
        return found;
    }

    // Optional so that the folder can be deleted and made anew within one test; folder_ has to be
    // refreshed with it, as SetUp does.
    std::optional<testsupport::TemporaryFolder> temporary_;
    std::string folder_;
};

struct ClaimRow {
    const char* what;
    std::vector<std::string> present;  // files in the folder beforehand
    std::string safe_name;
    std::string claimed;
};

// The lowest free number wins: with report.pdf and report (2).pdf present, the claim takes 1 and
// does not go on to 3.
const ClaimRow claim_rows[] = {
    {"a free name is claimed as it is", {}, "report.pdf", "report.pdf"},
    {"a taken name gets the first number", {"report.pdf"}, "report.pdf", "report (1).pdf"},
    {"numbers already taken are skipped", {"report.pdf", "report (1).pdf", "report (2).pdf"}, "report.pdf",
     "report (3).pdf"},
    {"a gap is filled", {"report.pdf", "report (2).pdf"}, "report.pdf", "report (1).pdf"},
    {"no extension", {"README"}, "README", "README (1)"},
};

TEST_F(DownloadFolder, CreatingClaimsTheFirstFreeNameAndKeepsWhatIsThere) {
    for (const auto& row : claim_rows) {
        for (const auto& name : row.present) write(name, "the user's " + name);
        const auto claimed = claim_free_name(row.safe_name, file_name_limit, create_exclusively_in(folder_));
        ASSERT_TRUE(claimed.has_value()) << row.what << ": " << claimed.error();
        EXPECT_EQ(*claimed, row.claimed) << row.what;
        // The claim leaves an empty file behind, and that file is what holds the name.
        EXPECT_EQ(read(*claimed), "") << row.what;
        for (const auto& name : row.present) EXPECT_EQ(read(name), "the user's " + name) << row.what;
        // Files of one row would change the numbers of the next, so each row ends with a new empty
        // folder.
        TearDown();
        SetUp();
    }
}

TEST_F(DownloadFolder, ASymbolicLinkOnTheNameIsNotFollowed) {
    const std::string target = path("elsewhere");
    // The link dangles, as its target is never made. A test for existence that follows links would
    // call the name free, and creating through the link would make a file elsewhere; the link has
    // to count as a taken name.
    ASSERT_EQ(symlink(target.c_str(), path("report.pdf").c_str()), 0);
    const auto claimed = claim_free_name("report.pdf", file_name_limit, create_exclusively_in(folder_));
    ASSERT_TRUE(claimed.has_value());
    EXPECT_EQ(*claimed, "report (1).pdf");
    EXPECT_FALSE(g_file_test(target.c_str(), G_FILE_TEST_EXISTS));
}

TEST_F(DownloadFolder, ClaimsOfOneNameAtOnceNeverShareAFile) {
    constexpr int racers = 8;
    // Sized before the threads start, so each one writes only its own element and no lock is
    // needed.
    std::vector<std::string> claimed(racers);
    std::vector<std::thread> threads;
    for (int i = 0; i < racers; ++i) {
        // The index is copied because the loop goes on changing it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            auto name = claim_free_name("report.pdf", file_name_limit, create_exclusively_in(folder_));
            claimed[static_cast<std::size_t>(i)] = name.value_or("<error: " + name.error() + ">");
        });
    }
    for (auto& thread : threads) thread.join();
    // Equal names collapse in a set, so eight entries left mean that no two threads were given the
    // same file.
    const std::set<std::string> distinct(claimed.begin(), claimed.end());
    EXPECT_EQ(distinct.size(), claimed.size());
    EXPECT_EQ(distinct, names());
}

TEST_F(DownloadFolder, AnUnwritableFolderIsAnError) {
    // No other number helps when the folder itself is absent, so the claim has to give up with an
    // error that names the path.
    const auto claimed = claim_free_name("report.pdf", file_name_limit, create_exclusively_in(path("missing")));
    ASSERT_FALSE(claimed.has_value());
    EXPECT_NE(claimed.error().find("missing"), std::string::npos) << claimed.error();
}

TEST_F(DownloadFolder, MovingNeverReplacesAFileMadeMeanwhile) {
    write("download.tmp", "new contents");
    write("report.pdf", "the user's report");
    const auto moved =
        claim_free_name("report.pdf", file_name_limit, move_without_replacing_in(folder_, path("download.tmp")));
    ASSERT_TRUE(moved.has_value()) << moved.error();
    EXPECT_EQ(*moved, "report (1).pdf");
    EXPECT_EQ(read("report.pdf"), "the user's report");
    EXPECT_EQ(read("report (1).pdf"), "new contents");
    // The temporary name is gone from the listing, which shows a move and not a copy.
    EXPECT_EQ(names(), (std::set<std::string>{"report.pdf", "report (1).pdf"}));
}

TEST_F(DownloadFolder, APartialFileBecomesTheFinalNameBesideTheUsersFile) {
    write("report.pdf", "the user's report");
    const auto partial = create_partial_file(folder_, "report.pdf");
    ASSERT_TRUE(partial.has_value()) << partial.error();
    // The taken report.pdf does not matter yet: the partial file only needs its own name free, and
    // the final name is chosen at the end.
    EXPECT_EQ(partial->path, path("report.pdf.part"));
    EXPECT_EQ(names(), (std::set<std::string>{"report.pdf", "report.pdf.part"}));
    // What the engine does at the end of the transfer.
    write("report.pdf.part.wkdownload", "the download");
    // The rename replaces the empty partial file in one step, so its name is held for the whole
    // transfer.
    ASSERT_EQ(g_rename(path("report.pdf.part.wkdownload").c_str(), partial->path.c_str()), 0);

    const auto final_path = give_final_name(*partial);
    ASSERT_TRUE(final_path.has_value()) << final_path.error();
    EXPECT_EQ(*final_path, path("report (1).pdf"));
    EXPECT_EQ(read("report.pdf"), "the user's report");
    EXPECT_EQ(read("report (1).pdf"), "the download");
    EXPECT_EQ(names(), (std::set<std::string>{"report.pdf", "report (1).pdf"}));
}

TEST_F(DownloadFolder, TwoPartialFilesOfOneNameAreTwoFiles) {
    const auto first = create_partial_file(folder_, "report.pdf");
    const auto second = create_partial_file(folder_, "report.pdf");
    ASSERT_TRUE(first.has_value() && second.has_value());
    // The number goes into the stem, before both the extension and the .part suffix.
    EXPECT_EQ(second->path, path("report (1).pdf.part"));
    write("report.pdf.part", "first");
    write("report (1).pdf.part", "second");

    // The second finishes first: it takes the plain name, the first one gets a number.
    EXPECT_EQ(give_final_name(*second).value_or(""), path("report.pdf"));
    EXPECT_EQ(give_final_name(*first).value_or(""), path("report (1).pdf"));
    EXPECT_EQ(read("report.pdf"), "second");
    EXPECT_EQ(read("report (1).pdf"), "first");
}

TEST_F(DownloadFolder, AUsersFileWithTheEnginesWorkingNameIsNotTaken) {
    // The engine writes next to the partial file under this longer name, so a candidate is usable
    // only when both names are free. Otherwise the transfer would write over the user's file.
    write("report.pdf.part.wkdownload", "the user's");
    const auto partial = create_partial_file(folder_, "report.pdf");
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->path, path("report (1).pdf.part"));
    EXPECT_EQ(read("report.pdf.part.wkdownload"), "the user's");
    EXPECT_EQ(names(), (std::set<std::string>{"report.pdf.part.wkdownload", "report (1).pdf.part"}));
}

TEST_F(DownloadFolder, ALongNameLeavesRoomForThePartialAndWorkingSuffixes) {
    const auto partial = create_partial_file(folder_, std::string(300, 'a') + ".pdf");
    ASSERT_TRUE(partial.has_value()) << partial.error();
    g_autofree gchar* name = g_path_get_basename(partial->path.c_str());
    // The longest name in use is the partial name with the engine's suffix added, so that sum has
    // to meet the limit, not the partial name alone.
    EXPECT_EQ(std::string(name).size() + engine_working_suffix.size(), file_name_limit);
    discard(*partial);
    EXPECT_TRUE(names().empty());
}

TEST_F(DownloadFolder, AHostileNameStaysAPlainFileInTheFolder) {
    const auto partial = create_partial_file(folder_, "../../.bashrc");
    ASSERT_TRUE(partial.has_value());
    // The folders and the leading dot are already dropped when the partial file is created, so
    // nothing is written outside the folder in between.
    EXPECT_EQ(give_final_name(*partial).value_or(""), path("bashrc"));
    EXPECT_EQ(names(), (std::set<std::string>{"bashrc"}));
}

TEST_F(DownloadFolder, ADiscardedDownloadLeavesNothingAndRemovesNothingElse) {
    write("report.pdf", "the user's report");
    const auto partial = create_partial_file(folder_, "report.pdf");
    ASSERT_TRUE(partial.has_value());
    discard(*partial);
    // A second discard of the same file has to pass quietly and leave report.pdf alone.
    discard(*partial);  // the engine may have removed it already
    EXPECT_EQ(names(), (std::set<std::string>{"report.pdf"}));
    EXPECT_EQ(read("report.pdf"), "the user's report");
}

}  // namespace
}  // namespace kestrona::downloads
