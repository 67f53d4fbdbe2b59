// A test of one file of the shell's state folder: a temporary state home for each test, the
// file's path in the shell's folder under it, and both removed again after the test.
#pragma once

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kestrona::testsupport {

class StateFileTest : public ::testing::Test {
protected:
    // <temporary state home>/kestrona-desktop/<file_name> in path_; the home in folder_.
    void make_state_home(std::string_view file_name) {
        folder_ = g_dir_make_tmp("kestrona-state-XXXXXX", nullptr);
        ASSERT_NE(folder_, nullptr);
        path_ = std::string(folder_) + "/kestrona-desktop/" + std::string(file_name);
    }
    void TearDown() override {
        if (folder_ == nullptr) return;
        g_remove(path_.c_str());
        g_autofree gchar* shell_folder = g_path_get_dirname(path_.c_str());
        g_rmdir(shell_folder);
        g_rmdir(folder_);
        g_free(folder_);
    }

    gchar* folder_ = nullptr;
    std::string path_;
};

}  // namespace kestrona::testsupport
