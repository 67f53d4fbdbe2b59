#include "bridge/access/request_origin.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/access/test_support.h"

namespace kestrona::access::testing {
namespace {

TEST(ClassifyOrigin, OnlyTheAssetHostIsLocal) {
    struct Case {
        std::string address;
        bool local;
    };
    const Case cases[] = {
        {"bridge://localhost", true},
        {"bridge://localhost/", true},
        {"bridge://localhost/index.html?x=1#top", true},
        {"bridge://localhost:8080/", true},        // the asset host on any port
        {"bridge://user@localhost/", true},
        {"bridge://LOCALHOST/", false},            // a non-special scheme keeps the host's case
        {"bridge://localhost.test/", false},
        {"bridge://127.0.0.1/", false},
        {"bridge:localhost", false},               // no host at all
        {"bridge:///index.html", false},           // an empty host
        {"https://localhost/", false},
        {"http://localhost/", false},
        {"ipc://localhost/", false},               // the transport's own scheme is not a page
        {"https://" + kAppHost + "/", false},
        {"about:blank", false},
        {"data:text/html,hi", false},
    };
    for (const auto& c : cases) {
        const url::Url address = parse_url(c.address);
        const RequestOrigin origin = classify_origin(address);
        EXPECT_EQ(!is_remote(origin), c.local) << c.address;
        if (const auto* remote = std::get_if<RemoteOrigin>(&origin)) {
            EXPECT_EQ(remote->url.href(), address.href()) << "a remote origin carries the request address";
        }
    }
}

}  // namespace
}  // namespace kestrona::access::testing
