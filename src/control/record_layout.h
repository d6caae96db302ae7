// The records of a contest: the first line of the data file is the head
// record, the second the station record, every further line one contact.
// Each record has a fixed number of fields, and each field is either a text
// or a number; both conversion stages go by this one table, stage 1 to
// check every line and write its numbers so that they read back whole,
// stage 2 to read each item with its kind.
#pragma once

namespace veldris {

enum class RecordKind { Head, Station, Contact };

// The record that the `line`-th record line holds (1-based): of the data
// file, counting only the lines that hold something, and so of tmp.$$$.
constexpr RecordKind recordKindOfLine(long line) {
    if (line <= 1) return RecordKind::Head;
    return line == 2 ? RecordKind::Station : RecordKind::Contact;
}

constexpr int fieldCount(RecordKind kind) {
    switch (kind) {
    case RecordKind::Head: return 3;
    case RecordKind::Station: return 21;
    case RecordKind::Contact: return 15;
    }
    return 0;
}

// Whether the `item`-th field (1-based) of the record is read as a number:
// the head record's version, the station record's twelve figures, a
// contact's reports and serial numbers, its kilometres and the item behind
// them. Every other field, and every place past the record's end, is a text.
constexpr bool isNumberItem(RecordKind kind, int item) {
    switch (kind) {
    case RecordKind::Head: return item == 2;
    case RecordKind::Station: return item >= 10 && item <= 21;
    case RecordKind::Contact: return (item >= 4 && item <= 7) || item == 10 || item == 11;
    }
    return false;
}

}  // namespace veldris
