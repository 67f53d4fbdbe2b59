// A private desktop account for one test: temporary XDG data and configuration homes, a home
// directory, and no desktop-session variables, so that the real "xdg-mime" works in its generic
// mode on files the test owns. The environment is restored and the files removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"

namespace kestrona::deep_link::testing {

// "<this test program's file name>-handler.desktop"
std::string handler_name();
// This test program's own path.
std::string own_executable();

class DesktopSandbox : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Sets (or with nullopt unsets) a variable for this test only.
    void set_env(const std::string& name, const std::optional<std::string>& value);

    const std::filesystem::path& root() const { return folder_.path(); }
    std::filesystem::path data_home() const { return root() / "data"; }
    std::filesystem::path config_home() const { return root() / "config"; }
    std::filesystem::path home() const { return root() / "home"; }
    std::filesystem::path applications_dir() const { return data_home() / "applications"; }
    std::filesystem::path handler_path() const { return applications_dir() / handler_name(); }
    std::filesystem::path mimeapps_path() const { return config_home() / "mimeapps.list"; }

private:
    testsupport::TemporaryFolder folder_;
    testsupport::ScopedEnvironment environment_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& content);
// Writes a shell script and makes it executable.
void write_script(const std::filesystem::path& path, const std::string& body);

struct ToolRun {
    int exit_status = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};
// Runs a program found on the search path and waits for it.
ToolRun run_tool(const std::vector<std::string>& argv);

// What the real "xdg-mime query default" answers for the MIME type.
std::string default_handler(const std::string& mime_type);

}  // namespace kestrona::deep_link::testing
