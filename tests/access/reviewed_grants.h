// The reviewed list of what the shell's access tables grant (tests/access/reviewed_grants.txt):
// one line per command key, "KEY local" or "KEY local remote". A change to the tables shows in
// the tests as the lines it adds and removes, to be reviewed before the list is updated.
#pragma once

#include <fstream>
#include <set>
#include <string>

namespace kestrona::access::testing {

// The list's lines, comments and blank lines left out. Empty when the file cannot be read.
inline std::set<std::string> reviewed_grant_lines() {
    std::set<std::string> lines;
    std::ifstream in(KESTRONA_REVIEWED_GRANTS);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && !line.starts_with('#')) lines.insert(line);
    }
    return lines;
}

// The keys of the list.
inline std::set<std::string> reviewed_grant_keys() {
    std::set<std::string> keys;
    for (const auto& line : reviewed_grant_lines()) keys.insert(line.substr(0, line.find(' ')));
    return keys;
}

// Empty when both hold the same lines; otherwise the lines only the reviewed list holds ("-")
// and those only the actual tables hold ("+"), one a line.
inline std::string difference_from_review(const std::set<std::string>& reviewed, const std::set<std::string>& actual) {
    std::string difference;
    for (const auto& line : reviewed) {
        if (!actual.contains(line)) difference += "- " + line + "\n";
    }
    for (const auto& line : actual) {
        if (!reviewed.contains(line)) difference += "+ " + line + "\n";
    }
    return difference;
}

}  // namespace kestrona::access::testing
