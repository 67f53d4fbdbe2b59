#include "bridge/access/label_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrona::access {
namespace {

TEST(LabelPattern, ShellWildcardsOverTheWholeLabel) {
    struct Case {
        std::string pattern;
        std::string label;
        bool matches;
    };
    const Case cases[] = {
        {"main", "main", true},
        {"main", "Main", false},       // case-sensitive
        {"main", "main2", false},      // the whole label
        {"main", "mai", false},
        {"main", " main", false},
        {"*", "", true},
        {"*", "anything", true},
        {"m*n", "main", true},
        {"m*n", "mainx", false},
        {"?", "a", true},
        {"?", "", false},
        {"?", "ab", false},
        // Labels are not paths: "/" and leading dots are ordinary characters.
        {"*", "a/b", true},
        {"a*b", "a/x/b", true},
        {"?", "/", true},
        {"*", ".hidden", true},
        {"?main", ".main", true},
        {"*/*", "x/y", true},
        // Bracketed classes.
        {"win-[0-9]", "win-7", true},
        {"win-[0-9]", "win-x", false},
        {"[!a-c]x", "dx", true},
        {"[!a-c]x", "bx", false},
        {"[[:upper:]]*", "Main", true},
        {"[[:upper:]]*", "main", false},
        {"[/]", "/", true},
        // An escaped wildcard is literal.
        {"\\*", "*", true},
        {"\\*", "a", false},
        // Texts with a NUL inside never match, so "main\0x" cannot pass as "main".
        {"main", std::string("main\0x", 6), false},
        {std::string("main\0*", 6), "main", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(label_matches(c.pattern, c.label), c.matches) << "'" << c.pattern << "' vs '" << c.label << "'";
    }
}

}  // namespace
}  // namespace kestrona::access
