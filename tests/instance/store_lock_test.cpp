// The lock that gives the website data store to one process: taken, refused while held, released
// with its holder, private, and harmless to what the store holds; with each kind of lock, as on a
// file system that refuses the kinds before it.
#include "src/instance/store_lock.h"

#include <gtest/gtest.h>

#include <glib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>

#include "tests/support/temporary_folder.h"

namespace kestrona::instance {
namespace {

using namespace std::chrono_literals;

// No patience: a store held elsewhere is reported at once.
StoreLockOptions at_once(std::span<const LockKind> kinds = every_lock_kind) {
    return {.patience = 0ms, .kinds = kinds, .waiting = {}};
}

class StoreLockTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temporary_.path().empty());
        folder_ = temporary_.path().string();
        lock_path_ = folder_ + "/" + std::string{store_lock_file_name};
    }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    testsupport::TemporaryFolder temporary_;
    std::string folder_;
    std::string lock_path_;
};

TEST_F(StoreLockTest, FirstTakerHoldsItAndASecondIsToldTheStoreIsInUse) {
    auto first = lock_store(folder_, at_once());
    ASSERT_TRUE(first.has_value()) << first.error().message;
    // Each call opens the file anew, so a second taker conflicts even inside one process, the
    // way a second process would.
    auto second = lock_store(folder_, at_once());
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().kind, StoreLockFailure::Kind::in_use);
    EXPECT_EQ(second.error().message, lock_path_);
}

TEST_F(StoreLockTest, ReleasedWhenItsHolderGoesAway) {
    std::optional<StoreLock> first;
    {
        auto taken = lock_store(folder_, at_once());
        ASSERT_TRUE(taken.has_value());
        first.emplace(std::move(*taken));
    }
    EXPECT_FALSE(lock_store(folder_, at_once()).has_value());
    first.reset();
    EXPECT_TRUE(lock_store(folder_, at_once()).has_value());
}

TEST_F(StoreLockTest, TakenOnceAClosingHolderLetsGoWithinThePatience) {
    auto taken = lock_store(folder_, at_once());
    ASSERT_TRUE(taken.has_value());
    std::optional<StoreLock> closing{std::move(*taken)};
    int waits = 0;
    // The holder lets go only once the next start has found the store held and begun to wait.
    auto next = lock_store(folder_, {.patience = 30s, .kinds = every_lock_kind, .waiting = [&] {
                                         ++waits;
                                         EXPECT_TRUE(closing.has_value()) << "released before the wait began";
                                         closing.reset();
                                     }});
    EXPECT_TRUE(next.has_value());
    EXPECT_EQ(waits, 1);
}

// What a second process gets from lock_store on the same folder, with the given kinds of lock:
// record locks of one process never conflict with each other, so the taker is a child process.
std::optional<StoreLockFailure::Kind> second_process_claim(const std::string& folder, std::span<const LockKind> kinds) {
    const pid_t child = fork();
    if (child == 0) {
        auto lock = lock_store(folder, at_once(kinds));
        _exit(lock ? 0 : lock.error().kind == StoreLockFailure::Kind::in_use ? 1 : 2);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return StoreLockFailure::Kind::unavailable;
    switch (WEXITSTATUS(status)) {
        case 0:
            return std::nullopt;
        case 1:
            return StoreLockFailure::Kind::in_use;
        default:
            return StoreLockFailure::Kind::unavailable;
    }
}

struct LockKindCase {
    const char* name;
    LockKind kind;
};

class StoreLockKindTest : public StoreLockTest, public testing::WithParamInterface<LockKindCase> {};

// Each kind of lock on its own, as on a folder whose file system refuses the kinds before it:
// the second start is kept out while the first holds the store, and gets it once it is gone.
TEST_P(StoreLockKindTest, KeepsASecondProcessOutWhileHeld) {
    const std::span<const LockKind> kinds{&GetParam().kind, 1};
    {
        auto first = lock_store(folder_, at_once(kinds));
        ASSERT_TRUE(first.has_value()) << first.error().message;
        EXPECT_EQ(second_process_claim(folder_, kinds), StoreLockFailure::Kind::in_use);
    }
    EXPECT_EQ(second_process_claim(folder_, kinds), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StoreLockKindTest,
                         testing::Values(LockKindCase{"flock", LockKind::whole_file},
                                         LockKindCase{"open_file_description", LockKind::open_file_description},
                                         LockKindCase{"process_record", LockKind::process_record}),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST_F(StoreLockTest, FileIsPrivateAndItsContentUntouched) {
    {
        std::ofstream out(lock_path_, std::ios::binary);
        out << "left by someone";
    }
    ASSERT_EQ(chmod(lock_path_.c_str(), 0644), 0);
    auto lock = lock_store(folder_, at_once());
    ASSERT_TRUE(lock.has_value());
    struct stat status {};
    ASSERT_EQ(stat(lock_path_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(read(lock_path_), "left by someone");
}

TEST_F(StoreLockTest, MadePrivateWhenMissing) {
    auto lock = lock_store(folder_, at_once());
    ASSERT_TRUE(lock.has_value());
    struct stat status {};
    ASSERT_EQ(stat(lock_path_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_TRUE(S_ISREG(status.st_mode));
}

TEST_F(StoreLockTest, SymbolicLinkIsNotFollowed) {
    const std::string elsewhere = folder_ + "/elsewhere";
    {
        std::ofstream out(elsewhere, std::ios::binary);
        out << "user data";
    }
    ASSERT_EQ(chmod(elsewhere.c_str(), 0644), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), lock_path_.c_str()), 0);
    auto lock = lock_store(folder_, at_once());
    ASSERT_FALSE(lock.has_value());
    EXPECT_EQ(lock.error().kind, StoreLockFailure::Kind::unavailable);
    struct stat status {};
    ASSERT_EQ(stat(elsewhere.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(read(elsewhere), "user data");
}

TEST_F(StoreLockTest, MissingFolderIsUnavailableNotInUse) {
    auto lock = lock_store(folder_ + "/missing", at_once());
    ASSERT_FALSE(lock.has_value());
    EXPECT_EQ(lock.error().kind, StoreLockFailure::Kind::unavailable);
}

}  // namespace
}  // namespace kestrona::instance
