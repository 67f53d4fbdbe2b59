// What the shell's features show on its icon in the desktop's launcher (a dock): the unread
// count and the downloads' progress. The features receive a Launcher (the desktop's is
// launcher_entry.h), so that their tests can use a recording one.
#pragma once

#include <cstdint>
#include <optional>

namespace kestrona::launcher {

class Launcher {
public:
    virtual ~Launcher() = default;

    // None, or a count below 1: no count on the icon.
    virtual void show_count(std::optional<std::int64_t> count) = 0;
    // A fraction from 0 to 1; none: no progress bar.
    virtual void show_progress(std::optional<double> fraction) = 0;
};

}  // namespace kestrona::launcher
