// The downloads' combined progress on the launcher: the mean of what each download has done,
// none (the bar hidden) when nothing downloads.
#include "src/downloads/launcher_progress.h"

#include <gtest/gtest.h>

namespace kestrona::downloads {
namespace {

const int a = 0, b = 0, c = 0;

struct ProgressRow {
    const char* what;
    std::map<const void*, double> fractions;
    std::optional<double> combined;
};

const ProgressRow progress_rows[] = {
    {"no download: hidden", {}, std::nullopt},
    {"one download", {{&a, 0.25}}, 0.25},
    {"two downloads: their mean", {{&a, 0.5}, {&b, 1.0}}, 0.75},
    {"a new download starts at none", {{&a, 1.0}, {&b, 1.0}, {&c, 0.0}}, 2.0 / 3.0},
    {"the engine's estimate out of range is held to it", {{&a, -0.5}, {&b, 1.5}}, 0.5},
};

TEST(LauncherProgress, CombinesTheDownloadsInProgress) {
    for (const auto& row : progress_rows) {
        const auto combined = combined_progress(row.fractions);
        ASSERT_EQ(combined.has_value(), row.combined.has_value()) << row.what;
        if (combined) {
            EXPECT_DOUBLE_EQ(*combined, *row.combined) << row.what;
        }
    }
}

}  // namespace
}  // namespace kestrona::downloads
