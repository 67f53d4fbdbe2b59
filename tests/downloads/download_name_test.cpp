// The name a suggested download gets: a plain file in the Downloads folder, whatever the page or
// server suggests, and the numbered alternatives tried when that name is taken.
#include "src/downloads/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrona::downloads {
namespace {

// Checks two text functions by table, with no folder involved: safe_file_name reduces a suggestion
// to one plain file name, and numbered_file_name builds the alternative for a given number from
// such a name. Both limits count bytes and not characters, so cutting has to respect UTF-8 as well
// as the extension. A suggestion with nothing usable left becomes default_file_name.
struct NameRow {
    const char* what;
    std::string suggested;
    std::string safe;
};

// Has to stay above name_rows, which uses it: globals of one source file are initialized from top
// to bottom.
const std::string long_stem(300, 'a');
// "é" is two bytes: 150 of them are 300 bytes, cut between two characters.
std::string repeated(const std::string& piece, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// With .pdf taking 4 of 255 bytes, 251 remain for the stem. For the two-byte character, 125 of
// them fill 250 of those 251 bytes and the last byte stays unused. An extension too long to keep
// is cut like the rest: 2 bytes plus 253 make 255.
const NameRow name_rows[] = {
    {"a plain name stays", "report.pdf", "report.pdf"},
    {"spaces inside stay", "annual report 2026.pdf", "annual report 2026.pdf"},
    {"climbing out of the folder", "../../.bashrc", "bashrc"},
    {"a path keeps its last part", "/etc/passwd", "passwd"},
    {"a folder in the name", "reports/q3.pdf", "q3.pdf"},
    {"a backslash path", "..\\..\\evil.exe", "evil.exe"},
    {"only dots", "..", std::string(default_file_name)},
    {"a trailing slash leaves nothing", "folder/", std::string(default_file_name)},
    {"empty", "", std::string(default_file_name)},
    {"a leading dot would hide it", ".profile", "profile"},
    {"several leading dots and blanks", " ..  .hidden.txt", "hidden.txt"},
    {"trailing blanks", "notes.txt  ", "notes.txt"},
    {"control characters go", "in\nvoice\t\x01.pdf\x7f", "invoice.pdf"},
    {"a C1 control character goes", "a\xc2\x85" "b.txt", "ab.txt"},
    {"only control characters", "\r\n\x1b", std::string(default_file_name)},
    {"invalid UTF-8 is replaced", "caf\xe9.txt", "caf\xef\xbf\xbd.txt"},
    {"a name without an extension", "README", "README"},
    {"an existing number stays as suggested", "report (1).pdf", "report (1).pdf"},
    {"300 bytes are cut to 255, extension kept", long_stem + ".pdf", std::string(251, 'a') + ".pdf"},
    {"300 bytes without an extension", long_stem, std::string(255, 'a')},
    {"a cut never splits a character", repeated("\xc3\xa9", 150) + ".txt", repeated("\xc3\xa9", 125) + ".txt"},
    {"a very long extension is part of the name", "a." + long_stem, "a." + std::string(253, 'a')},
};

TEST(DownloadFileName, SuggestedNamesBecomePlainFileNames) {
    for (const auto& row : name_rows) {
        const std::string safe = safe_file_name(row.suggested);
        EXPECT_EQ(safe, row.safe) << row.what;
        EXPECT_LE(safe.size(), file_name_limit) << row.what;
        EXPECT_EQ(safe.find('/'), std::string::npos) << row.what;
        // Reading the first character needs a name that is not empty, which the fallback to
        // default_file_name provides.
        EXPECT_NE(safe.front(), '.') << row.what;
    }
}

struct NumberRow {
    const char* what;
    std::string safe;
    // Zero stands for the name itself, without a number.
    unsigned number;
    // Given per row because a partial file has to leave room for its suffixes.
    std::size_t limit;
    std::string numbered;
};

// Number 12 adds 5 bytes and .pdf 4, so 246 of 255 remain for the stem. With a limit of 12, the
// number and extension take 8 bytes, and report shrinks to repo.
const NumberRow number_rows[] = {
    {"the name itself first", "report.pdf", 0, file_name_limit, "report.pdf"},
    {"the number before the extension", "report.pdf", 1, file_name_limit, "report (1).pdf"},
    {"only the last extension counts", "archive.tar.gz", 2, file_name_limit, "archive.tar (2).gz"},
    {"no extension", "README", 3, file_name_limit, "README (3)"},
    {"an existing number gets another", "report (1).pdf", 1, file_name_limit, "report (1) (1).pdf"},
    {"a trailing dot is no extension", "notes.", 1, file_name_limit, "notes. (1)"},
    {"the stem is cut to make room", std::string(251, 'a') + ".pdf", 12, file_name_limit,
     std::string(246, 'a') + " (12).pdf"},
    {"a smaller limit for the partial file", "report.pdf", 1, 12, "repo (1).pdf"},
};

TEST(DownloadFileName, NumberedAlternativesFitTheLimit) {
    for (const auto& row : number_rows) {
        const std::string numbered = numbered_file_name(row.safe, row.number, row.limit);
        EXPECT_EQ(numbered, row.numbered) << row.what;
        EXPECT_LE(numbered.size(), row.limit) << row.what;
    }
}

}  // namespace
}  // namespace kestrona::downloads
