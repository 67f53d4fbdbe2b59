// The shell's own access tables and access control, for the host this build was configured with
// (KESTRONA_TEST_APP_HOST), built once per test program and shared by its tests.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "bridge/access/access_control.h"
#include "bridge/access/access_tables.h"

namespace kestrona::testsupport {

inline const access::AccessTables& shell_tables() {
    static const access::AccessTables tables = [] {
        auto built = access::build_access_tables(KESTRONA_TEST_APP_HOST);
        if (!built) {
            ADD_FAILURE() << built.error().message;
            return access::AccessTables{};
        }
        return std::move(*built);
    }();
    return tables;
}

inline const access::AccessControl& shell_access() {
    static const access::AccessControl control{shell_tables()};
    return control;
}

}  // namespace kestrona::testsupport
