// The lock that gives the website data store to one process: taken, refused while held, released
// with its holder, private, and harmless to what the store holds.
#include "src/instance/store_lock.h"

#include <gtest/gtest.h>

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace kestrona::instance {
namespace {

using namespace std::chrono_literals;

class StoreLockTest : public testing::Test {
protected:
    void SetUp() override {
        g_autofree gchar* made = g_dir_make_tmp("kestrona-store-lock-XXXXXX", nullptr);
        ASSERT_NE(made, nullptr);
        folder_ = made;
        lock_path_ = folder_ + "/" + std::string{store_lock_file_name};
    }
    void TearDown() override {
        unlink(lock_path_.c_str());
        unlink((folder_ + "/elsewhere").c_str());
        rmdir(folder_.c_str());
    }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string folder_;
    std::string lock_path_;
};

TEST_F(StoreLockTest, FirstTakerHoldsItAndASecondIsToldTheStoreIsInUse) {
    auto first = lock_store(folder_, 0ms);
    ASSERT_TRUE(first.has_value()) << first.error().message;
    // Each call opens the file anew, so a second taker conflicts even inside one process, the
    // way a second process would.
    auto second = lock_store(folder_, 0ms);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error().kind, StoreLockFailure::Kind::in_use);
    EXPECT_EQ(second.error().message, lock_path_);
}

TEST_F(StoreLockTest, ReleasedWhenItsHolderGoesAway) {
    std::optional<StoreLock> first;
    {
        auto taken = lock_store(folder_, 0ms);
        ASSERT_TRUE(taken.has_value());
        first.emplace(std::move(*taken));
    }
    EXPECT_FALSE(lock_store(folder_, 0ms).has_value());
    first.reset();
    EXPECT_TRUE(lock_store(folder_, 0ms).has_value());
}

TEST_F(StoreLockTest, TakenOnceAClosingHolderLetsGoWithinThePatience) {
    auto taken = lock_store(folder_, 0ms);
    ASSERT_TRUE(taken.has_value());
    std::optional<StoreLock> closing{std::move(*taken)};
    // The holder lets go while the next start is already waiting for the store.
    std::thread holder([&closing] {
        std::this_thread::sleep_for(50ms);
        closing.reset();
    });
    auto next = lock_store(folder_, 30s);
    holder.join();
    EXPECT_TRUE(next.has_value());
}

TEST_F(StoreLockTest, FileIsPrivateAndItsContentUntouched) {
    {
        std::ofstream out(lock_path_, std::ios::binary);
        out << "left by someone";
    }
    ASSERT_EQ(chmod(lock_path_.c_str(), 0644), 0);
    auto lock = lock_store(folder_, 0ms);
    ASSERT_TRUE(lock.has_value());
    struct stat status {};
    ASSERT_EQ(stat(lock_path_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(read(lock_path_), "left by someone");
}

TEST_F(StoreLockTest, MadePrivateWhenMissing) {
    auto lock = lock_store(folder_, 0ms);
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
    auto lock = lock_store(folder_, 0ms);
    ASSERT_FALSE(lock.has_value());
    EXPECT_EQ(lock.error().kind, StoreLockFailure::Kind::unavailable);
    struct stat status {};
    ASSERT_EQ(stat(elsewhere.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(read(elsewhere), "user data");
}

TEST_F(StoreLockTest, MissingFolderIsUnavailableNotInUse) {
    auto lock = lock_store(folder_ + "/missing", 0ms);
    ASSERT_FALSE(lock.has_value());
    EXPECT_EQ(lock.error().kind, StoreLockFailure::Kind::unavailable);
}

}  // namespace
}  // namespace kestrona::instance
