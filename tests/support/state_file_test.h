// A test of one file of the shell's state folder: a temporary state home for each test, the
// file's path in the shell's folder under it, and both removed again after the test.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "tests/support/temporary_folder.h"

namespace kestrona::testsupport {

class StateFileTest : public ::testing::Test {
protected:
    // <temporary state home>/kestrona-desktop/<file_name> in path_; the home in state_home().
    void make_state_home(std::string_view file_name) {
        folder_.emplace();
        ASSERT_FALSE(folder_->path().empty());
        path_ = state_home() + "/kestrona-desktop/" + std::string(file_name);
    }

    [[nodiscard]] std::string state_home() const { return folder_ ? folder_->path().string() : std::string{}; }

    std::optional<TemporaryFolder> folder_;
    std::string path_;
};

}  // namespace kestrona::testsupport
