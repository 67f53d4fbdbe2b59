// The one bridge of the test process, with the stand-in plug-ins in the shell's plug-in order,
// and the helpers the test pages share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/bridge/fixture/bridge_fixture.h"
#include "tests/bridge/fixture/test_page.h"
#include "tests/bridge/stand_in_plugins.h"

namespace kestrona::bridgetest {

struct SharedBridge {
    BridgeFixture* fixture = nullptr;  // null when the bridge could not be built
    std::string failure;
    CallLog calls;
};

// Built on first use: opener, deep-link, path, event (the real one), window, web view, app,
// resources, image and menu, then the channel-data plug-in. No tray plug-in exists, as in the
// shell.
SharedBridge& shared_bridge();

// Script text the test pages put before their own code: `I` is __BRIDGE_INTERNALS__,
// describe(value) tells what arrived (type, JSON length or byte count, and whether the content
// is the one the stand-in sends), settle(promise) turns a promise into {ok, value}, and
// post(cmd, payload, key, blocked) sends a hand-made message to the "ipc" handler and returns a
// promise of its answer together with the callbacks' state.
extern const std::string_view kPagePrelude;

// The base of the bridge tests: each test starts on the shared bridge with its call log and its
// channel fetches emptied.
class SharedBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& shared = shared_bridge();
        ASSERT_NE(shared.fixture, nullptr) << shared.failure;
        fixture_ = shared.fixture;
        shared.calls.clear();
        fixture_->clear_channel_fetches();
    }

    BridgeFixture* fixture_ = nullptr;
};

// `body` with the prelude before it.
std::string with_prelude(std::string_view body);

// A plain remote document.
extern const std::string_view kPlainPage;

}  // namespace kestrona::bridgetest
