// Names as a DOS directory shows them: matched without regard to case and
// against "*" and "?" wildcards, listed in cells of 18 columns.
#pragma once

#include <string_view>

#include "text/cp437.h"

namespace veldris {

// Whether two CP437 names are equal without regard to case: the ASCII
// letters and the accented letters that code page 437 has in both cases
// (ä/Ä, ö/Ö, ü/Ü, é/É, å/Å, æ/Æ, ç/Ç, ñ/Ñ).
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// Whether a CP437 name matches a wildcard pattern, without regard to case.
// A pattern with a "." matches the name's part before its last "." and the
// extension behind it separately, so "*.DAT" takes every name whose
// extension is DAT and "*.*" takes every name, with or without extension. A
// pattern without "." is matched against the whole name. "*" stands for any
// run of characters, "?" for any one character or, at the end of a part,
// for none.
bool matchesWildcard(std::string_view name, std::string_view pattern);

// The listing cell of an entry: the name part padded to 8 columns, "." and
// the extension padded to 4 (4 blanks without extension), then "<DIR> " or
// 6 blanks; 18 columns in all.
//
// Host names need not fit 8.3. The extension is what follows the last "."
// (as in matching), so further dots stay in the name part. A name part of
// more than 8 characters shows its first 7 and "~", an extension of more
// than 3 its first 2 and "~": "logbook2024.data" is "logbook~.da~". The
// cells stay 18 columns wide and a cut name is visibly marked.
Text listingCell(std::string_view name, bool isDirectory);

}  // namespace veldris
