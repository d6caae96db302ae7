/*
 * Checks a wildcard matcher for DOS file names and the formatter of a directory listing cell. Each
 * test walks a table of inputs and expected results and goes on after a mismatch, so one run shows
 * each row that differs.
 */
#include "text/dos_names.h"

#include <gtest/gtest.h>

namespace veldris {
namespace {

// A name is split at its last dot: "contest.2024.dat" has the extension "dat" and matches "*.DAT",
// while "X.DAT.BAK" does not. A "*" in the name itself is an ordinary character.
TEST(DirectoryNames, WildcardsMatchDosStyleWithoutRegardToCase) {
    const struct {
        Text name;
        Text pattern;
        bool matches;
    } rows[] = {
        {"OB960204.DAT", "*.DAT", true},
        {"ob960204.dat", "*.DAT", true},
        {"OB960204.DAT", "OB96*.DAT", true},
        {"OB970204.DAT", "OB96*.DAT", false},
        {"README", "*.*", true},
        {"README", "*.DAT", false},
        {"README", "*", true},
        {"A.DATA", "*.DAT", false},
        {"X.DAT.BAK", "*.DAT", false},
        {"contest.2024.dat", "*.DAT", true},
        {"AB.DAT", "A?.DAT", true},
        {"A.DAT", "A?.DAT", true},  // "?" stands for none at the end of a part
        {"ABC.DAT", "A?.DAT", false},
        {"B.DAT", "?A.DAT", false},
        {"m\x81ller.dat", "M\x9A*.DAT", true},  // ü and Ü
        {"star*.dat", "*.DAT", true},
        {"a*b.dat", "A*B.DAT", true},
        {"axxb.dat", "a*b*c.dat", false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(matchesWildcard(row.name, row.pattern), row.matches) << row.name << " ~ " << row.pattern;
}

// A cell is eight columns of name, a dot, three of extension and six for "<DIR> " or blanks. A
// part that is too long keeps all but its last column, which becomes "~".
TEST(DirectoryNames, CellsAreEighteenColumnsWithCutNamesMarked) {
    const struct {
        Text name;
        bool isDirectory;
        Text cell;
    } rows[] = {
        {"OB960204.DAT", false, "OB960204.DAT      "},
        {"TEST.DAT", false, "TEST    .DAT      "},
        {"ARCHIV", true, "ARCHIV      <DIR> "},
        {"A.B", true, "A       .B  <DIR> "},
        {"README", false, "README            "},
        {"trailing.", false, "trailing.         "},
        {"logbook2024.dat", false, "logbook~.dat      "},
        {"a.data", false, "a       .da~      "},
        {"contest.2024.dat", false, "contest~.dat      "},
        {"v1.2.txt", false, "v1.2    .txt      "},
    };
    for (const auto& row : rows) EXPECT_EQ(listingCell(row.name, row.isDirectory), row.cell) << row.name;
}

}  // namespace
}  // namespace veldris
