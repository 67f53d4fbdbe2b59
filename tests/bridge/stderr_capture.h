// Captures what the test process writes to its standard error while a case runs: file
// descriptor 2 is pointed at an in-memory file and put back afterwards. The engine's helper
// processes were started before and keep their own streams, so only this process's lines are
// caught.
#pragma once

#include <string>
#include <vector>

namespace kestrona::bridgetest {

class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Stops capturing (once) and returns everything written since the start.
    std::string finish();

private:
    int saved_ = -1;
    int capture_ = -1;
    std::string text_;
};

// The non-empty lines of `text`.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace kestrona::bridgetest
