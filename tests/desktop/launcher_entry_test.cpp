// The launcher entry's update: the count and the progress always together, so that the update of
// one never takes the other off a dock.
#include "desktop/launcher/launcher_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrona::launcher {
namespace {

// Each row pairs a launcher state with the exact GVariant text expected from
// launcher_entry_properties, and the test below walks the table. Comparing the whole printed
// dictionary checks the keys, their order and their value types at once, so a missing key fails as
// surely as a wrong number. An absent, zero or negative count is expected as 0 and hidden.
struct EntryRow {
    const char* what;
    LauncherEntryState state;
    const char* properties;
};

const EntryRow entry_rows[] = {
    {"nothing to show", {}, "{'count': <int64 0>, 'count-visible': <false>, 'progress': <0.0>, 'progress-visible': <false>}"},
    {"a count", {.count = 3, .progress = std::nullopt},
     "{'count': <int64 3>, 'count-visible': <true>, 'progress': <0.0>, 'progress-visible': <false>}"},
    {"progress", {.count = std::nullopt, .progress = 0.25},
     "{'count': <int64 0>, 'count-visible': <false>, 'progress': <0.25>, 'progress-visible': <true>}"},
    {"a count and progress", {.count = 7, .progress = 0.5},
     "{'count': <int64 7>, 'count-visible': <true>, 'progress': <0.5>, 'progress-visible': <true>}"},
    {"a count of none", {.count = 0, .progress = 1.0},
     "{'count': <int64 0>, 'count-visible': <false>, 'progress': <1.0>, 'progress-visible': <true>}"},
    {"a negative count", {.count = -2, .progress = std::nullopt},
     "{'count': <int64 0>, 'count-visible': <false>, 'progress': <0.0>, 'progress-visible': <false>}"},
    {"progress out of range, held to it", {.count = std::nullopt, .progress = 1.5},
     "{'count': <int64 0>, 'count-visible': <false>, 'progress': <1.0>, 'progress-visible': <true>}"},
};

TEST(LauncherEntry, EveryUpdateCarriesCountAndProgress) {
    for (const auto& row : entry_rows) {
        // Sinking turns a floating result into a reference owned here, which g_autoptr drops at
        // the end of each round.
        g_autoptr(GVariant) properties = g_variant_ref_sink(launcher_entry_properties(row.state));
        // TRUE prints type annotations such as int64, so a count packed as another integer type
        // would not match.
        g_autofree gchar* printed = g_variant_print(properties, TRUE);
        EXPECT_EQ(std::string(printed), row.properties) << row.what;
    }
}

}  // namespace
}  // namespace kestrona::launcher
