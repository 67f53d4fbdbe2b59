// A folder of the test's own under the system's temporary folder, made with a fresh random name
// (so two runs and other users never share it) and removed with everything in it.
#pragma once

#include <glib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kestrona::testsupport {

class TemporaryFolder {
public:
    TemporaryFolder() {
        g_autofree char* made = g_dir_make_tmp("kestrona-test-XXXXXX", nullptr);
        if (made != nullptr) path_ = made;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Empty when the folder could not be made.
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace kestrona::testsupport
