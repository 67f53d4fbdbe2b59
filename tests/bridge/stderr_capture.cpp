/*
 * Points descriptor 2 at a memfd and restores it from a saved duplicate. `saved_` also marks a
 * running capture, so the destructor may call finish() again without harm to the collected text.
 */
#include "tests/bridge/stderr_capture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

namespace kestrona::bridgetest {

StderrCapture::StderrCapture() {
    std::fflush(stderr);
    capture_ = memfd_create("kestrona-stderr", MFD_CLOEXEC);
    saved_ = dup(STDERR_FILENO);
    if (capture_ >= 0 && saved_ >= 0) dup2(capture_, STDERR_FILENO);
}

StderrCapture::~StderrCapture() { finish(); }

std::string StderrCapture::finish() {
    if (saved_ < 0) return text_;
    // Text still buffered must reach the memfd before descriptor 2 moves back.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
    if (capture_ >= 0) {
        // The writes left the shared file offset at the end, where read would return nothing.
        lseek(capture_, 0, SEEK_SET);
        char chunk[4096];
        for (;;) {
            const ssize_t got = read(capture_, chunk, sizeof chunk);
            if (got <= 0) break;
            text_.append(chunk, static_cast<std::size_t>(got));
        }
        close(capture_);
        capture_ = -1;
    }
    return text_;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

}  // namespace kestrona::bridgetest
