// The text of the club log: the page header, one fixed-column line per
// contact (date, UTC time, call sign, sent and received exchange, locator
// and kilometres), the page separator, the total and the margin. Pure
// functions; club_log.cpp decides where each goes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "control/state.h"
#include "records/contest_records.h"

namespace veldris {

inline constexpr int pageHeaderLines = 7;
using PageHeader = std::array<Text, pageHeaderLines>;

// The seven header lines of page `pageNumber`, without margin.
PageHeader buildPageHeader(const LogHeader& header, const ConversionSettings& settings, float pageNumber);

// The header line with the page number, the only one that changes from
// page to page: line `pageNumberRow` of buildPageHeader.
inline constexpr std::size_t pageNumberRow = 2;
Text pageNumberLine(const LogHeader& header, float pageNumber);

// `line`, made by pageNumberLine for the same header and any page, made the
// line of page `pageNumber`.
void renumberPageLine(Text& line, const LogHeader& header, float pageNumber);

// The log line, without margin and line end, in place of what `line` held
// (its buffer is reused from contact to contact); 71 characters for the
// usual input, the km field's last digit in column 71. The date yyyymmdd
// shows as dd.mm.yyyy (the last two characters, the 5th and 6th, the first
// four), the time hhmm as hh:mm (the first two and the last two); an
// exchange is the report and the serial number without blanks, the serial
// filled to three digits with leading zeros (59 and 1 give "59001").
void formatQsoLine(const QsoRecord& qso, Text& line);

// The bytes of such a line besides the locator's: what the fixed columns
// and the km field take.
inline constexpr std::size_t usualQsoLineBytes = 65;

// The most bytes that formatUsualQsoLineAt writes for `qso`.
inline std::size_t usualQsoLineRoom(const QsoRecord& qso) { return usualQsoLineBytes + qso.locator.size(); }

// formatQsoLine's line written at `out`, which has room for
// usualQsoLineRoom(qso) bytes, when the line is one of fixed columns (the
// usual date and time, a whole km that fits its field): the end of it.
// Null for any other line, which formatQsoLine writes; the bytes at `out`
// are then of no use.
char* formatUsualQsoLineAt(const QsoRecord& qso, char* out);

namespace detail {
// The same line written piece after piece, for pieces of any length.
// formatQsoLine takes it for a date or time of another length than
// yyyymmdd and hhmm; the usual ones have fixed columns of their own, and
// the tests hold the two ways to the same lines.
void formatQsoLinePieceByPiece(const QsoRecord& qso, Text& line);
}  // namespace detail

// The line between two pages (no margin): a form feed when one is chosen,
// otherwise one blank.
Text pageSeparatorLine(const ConversionSettings& settings);

// The line of one form feed, which also follows the total when chosen.
Text formFeedLine();

// The total line, without margin: "gesamt:" and the kilometres.
Text totalLine(float totalKm);

// The blanks in front of the header, contact and total lines.
Text marginText(int leftMargin);

}  // namespace veldris
