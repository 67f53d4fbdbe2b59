// The page API's core script is kept as one part per namespace and joined by the build; the page
// must receive it byte for byte as it was written when it was one file.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>

#include "resources/bundle.h"

namespace kestrona::resources {
namespace {

// The script as pages received it before it was split: its length and SHA-256. A change to a
// part that is meant to reach the pages changes these in the same commit.
constexpr std::size_t kCoreScriptLength = 41939;
constexpr const char* kCoreScriptSha256 = "0cb07c700b7656e8bbd246d6ac5d1b8db398522142ea371d3d1d6b73f1446759";

TEST(CoreScript, TheJoinedPartsAreTheScriptPagesReceived) {
    const auto script = lookup_text("js/api/core.js");
    ASSERT_TRUE(script.has_value()) << "js/api/core.js is not in the bundle";
    EXPECT_EQ(script->size(), kCoreScriptLength);
    g_autofree gchar* digest =
        g_compute_checksum_for_string(G_CHECKSUM_SHA256, script->data(), static_cast<gssize>(script->size()));
    EXPECT_STREQ(digest, kCoreScriptSha256);
}

TEST(CoreScript, ThePartsAreNotBundledOnTheirOwn) {
    for (const char* part : {"js/api/core/opening.js", "js/api/core/core.js", "js/api/core/closing.js"}) {
        EXPECT_FALSE(lookup_text(part).has_value()) << part;
    }
}

}  // namespace
}  // namespace kestrona::resources
