// Shared helpers of the access-control tests.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "bridge/access/access_tables.h"
#include "platform/url/url.h"
#include "tests/support/shell_access.h"

namespace kestrona::access::testing {

// The application host this build was configured with.
inline const std::string kAppHost = KESTRONA_TEST_APP_HOST;

inline url::Url parse_url(std::string_view text) {
    auto parsed = url::parse(text);
    EXPECT_TRUE(parsed.has_value()) << "test address does not parse: " << text;
    return parsed ? std::move(*parsed) : url::Url{};
}

using testsupport::shell_access;
using testsupport::shell_tables;

}  // namespace kestrona::access::testing
