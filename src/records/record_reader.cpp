#include "records/record_reader.h"

#include <array>
#include <utility>

#include "control/record_layout.h"
#include "control/run_files.h"
#include "convert/item_stream.h"

namespace veldris {

RecordReader::RecordReader(Program& p) : p_(p) { rewind(); }

void RecordReader::rewind() {
    laterPass_ = started_;
    started_ = true;
    contact_ = 0;
    nextRun_ = 0;
    p_.state.endOfFile = 0;
    p_.readOrStop(intermediateFile, [&] {
        p_.files.reopenForReading(fileNumber::intermediate);
        file_ = &p_.files.input(fileNumber::intermediate);
    });
}

namespace {

// Where the items of a contact record go, by their place (1 to 15); each
// place is a text or a number as the record layout says.
using TextItem = Text QsoRecord::*;
using NumberItem = float QsoRecord::*;
constexpr std::array<TextItem, 16> textItems = {
    nullptr, &QsoRecord::date, &QsoRecord::time, &QsoRecord::call, nullptr, nullptr, nullptr, nullptr,
    &QsoRecord::text8, &QsoRecord::locator, nullptr, nullptr, &QsoRecord::text12, &QsoRecord::text13,
    &QsoRecord::text14, &QsoRecord::text15,
};
constexpr std::array<NumberItem, 16> numberItems = {
    nullptr, nullptr, nullptr, nullptr, &QsoRecord::reportSent, &QsoRecord::serialSent, &QsoRecord::reportReceived,
    &QsoRecord::serialReceived, nullptr, nullptr, &QsoRecord::km, &QsoRecord::number11,
};

constexpr bool placesFollowTheLayout() {
    for (int item = 1; item <= fieldCount(RecordKind::Contact); ++item) {
        const bool number = isNumberItem(RecordKind::Contact, item);
        if ((numberItems[static_cast<std::size_t>(item)] != nullptr) != number) return false;
        if ((textItems[static_cast<std::size_t>(item)] != nullptr) == number) return false;
    }
    return true;
}
static_assert(placesFollowTheLayout(), "every item of a contact has one place of its kind");
static_assert(static_cast<std::size_t>(fieldCount(RecordKind::Contact)) <= UsualLine::maxItems, "the usual line's room holds a contact");

// The places the held contact gives its items from.
static_assert(textItems[3] == &QsoRecord::call && numberItems[4] == &QsoRecord::reportSent &&
              numberItems[5] == &QsoRecord::serialSent && numberItems[6] == &QsoRecord::reportReceived &&
              numberItems[7] == &QsoRecord::serialReceived && textItems[8] == &QsoRecord::text8 &&
              textItems[9] == &QsoRecord::locator && numberItems[10] == &QsoRecord::km);

// The forms of nearly every contact's items, each looked for first: a
// locator of six bytes (a field like JO40VH), reports of two or three
// digits, a serial number that has more than four in a long log, item 11
// of one digit and item 12 of one byte.
constexpr std::size_t locatorLength = 6;
static_assert(textItems[fieldCount(RecordKind::Contact)] != &QsoRecord::locator, "a locator is read with its comma");

// Item `Item` of a contact into its place, from the usual line or by an
// item read of its kind; unrolled over the record at compile time, since
// this is done for every contact.
template <int Item>
[[gnu::always_inline]] inline bool takeItem(QsoRecord& q, UsualLine& line) {
    constexpr bool last = Item == fieldCount(RecordKind::Contact);
    if constexpr (numberItems[Item] == &QsoRecord::number11)
        return line.digit(q.number11);
    else if constexpr (numberItems[Item] == &QsoRecord::serialSent)
        return line.serial(q.serialSent);
    else if constexpr (numberItems[Item] == &QsoRecord::reportSent || numberItems[Item] == &QsoRecord::reportReceived)
        return line.report(q.*numberItems[Item]);
    else if constexpr (isNumberItem(RecordKind::Contact, Item))
        return line.number(q.*numberItems[Item], last);
    else if constexpr (textItems[Item] == &QsoRecord::locator)
        return line.text<locatorLength>(q.locator);
    else if constexpr (textItems[Item] == &QsoRecord::text12)
        return line.text<1>(q.text12);
    else
        return line.text(q.*textItems[Item], last);
}
template <int Item>
void readItem(QsoRecord& q, InputFile& f) {
    if constexpr (isNumberItem(RecordKind::Contact, Item))
        q.*numberItems[Item] = readNumberItem(f);
    else
        readTextItem(f, q.*textItems[Item]);
}
// The date (yyyymmdd) and the time (hhmm) as they nearly always are, taken
// together; then the items behind them.
constexpr std::size_t dateLength = 8;
constexpr std::size_t timeLength = 4;
static_assert(textItems[1] == &QsoRecord::date && textItems[2] == &QsoRecord::time);

// The last three items, empty as a rule, are taken together.
static_assert(textItems[13] == &QsoRecord::text13 && textItems[14] == &QsoRecord::text14 &&
              textItems[15] == &QsoRecord::text15 && fieldCount(RecordKind::Contact) == 15);

template <std::size_t... I>
bool takeItems(QsoRecord& q, UsualLine& line, std::index_sequence<I...>) {
    return line.texts<dateLength, timeLength>(q.date, q.time) && (takeItem<static_cast<int>(I) + 3>(q, line) && ...) &&
           line.emptyTexts(q.text13, q.text14, q.text15);
}
template <std::size_t... I>
void readItems(QsoRecord& q, InputFile& f, std::index_sequence<I...>) {
    (readItem<static_cast<int>(I) + 1>(q, f), ...);
}

// One header record, each item read with its kind; the items named in
// `keep` (by their place) go there.
template <std::size_t N>
void readHeaderRecord(InputFile& f, RecordKind kind, const std::array<std::pair<int, Text*>, N>& keep) {
    for (int item = 1; item <= fieldCount(kind); ++item) {
        if (isNumberItem(kind, item)) {
            readNumberItem(f);
            continue;
        }
        Text* into = nullptr;
        for (const auto& [place, text] : keep)
            if (place == item) into = text;
        if (into)
            readTextItem(f, *into);
        else
            readTextItem(f);
    }
}

}  // namespace

LogHeader RecordReader::readLogHeader() {
    LogHeader h;
    p_.readOrStop(intermediateFile, [&] {
        readHeaderRecord(p_.files.input(fileNumber::intermediate), RecordKind::Head,
                         std::array<std::pair<int, Text*>, 1>{{{3, &h.headerNote}}});
    });
    p_.readOrStop(intermediateFile, [&] {
        readHeaderRecord(p_.files.input(fileNumber::intermediate), RecordKind::Station,
                         std::array<std::pair<int, Text*>, 2>{{{2, &h.ownCall}, {3, &h.ownLocator}}});
    });
    return h;
}

const QsoRecord* RecordReader::readQsoRecord() {
    QsoRecord& q = qso_;
    constexpr int items = fieldCount(RecordKind::Contact);
    p_.readOrStop(intermediateFile, [&] {
        // After close(), the file table refuses the read as before.
        InputFile& f = file_ != nullptr ? *file_ : p_.files.input(fileNumber::intermediate);
        // The usual line, as stage 1 writes it, in one pass over the buffer.
        if (UsualLine line(f, room_); takeItems(q, line, std::make_index_sequence<items - 5>())) return;
        // Item by item, from the line's start, which gives the items the
        // one pass took the same values again: at the end of the data the
        // items not reached keep the previous contact's values.
        readItems(q, f, std::make_index_sequence<items>());
    });
    if (p_.state.endOfFile == 1) return nullptr;
    ++contact_;
    return &qso_;
}

const HeldContact* RecordReader::heldContact() {
    if (file_ == nullptr || file_->held().size() < HeldLine::heldBytes) return nullptr;
    HeldContact& c = held_;
    HeldLine line(file_->held());
    constexpr std::size_t itemsLeft = fieldCount(RecordKind::Contact) - 10;
    if (line.digitTexts<dateLength, timeLength>(c.date, c.time) && line.text(c.call) &&
        line.digits(c.numbers[0]) && line.digits(c.numbers[1]) &&
        line.digits(c.numbers[2]) && line.digits(c.numbers[3]) && line.text(c.text8) &&
        line.text(c.locator) && line.digits(c.km)) {
        if (laterPass_ && heldBefore()) {
            c.size = line.lineEnd();
            if (c.size != 0) return &c;
        }
        if ((c.size = line.rest<itemsLeft>()) == 0) return nullptr;
        if (!laterPass_) noteHeld();
        return &c;
    }
    return nullptr;
}

void RecordReader::noteOtherHeld() {
    if (runCount_ != 0 && runs_[runCount_ - 1].behind >= contact_) {
        runs_[runCount_ - 1].behind = contact_ + 1;
        return;
    }
    if (runCount_ < mostRuns) runs_[runCount_++] = {contact_, contact_ + 1};
}

bool RecordReader::heldBefore() {
    while (nextRun_ < runCount_ && runs_[nextRun_].behind <= contact_) ++nextRun_;
    return nextRun_ < runCount_ && runs_[nextRun_].first <= contact_;
}

void RecordReader::close() {
    file_ = nullptr;
    p_.step([&] { p_.files.closeFile(fileNumber::intermediate); });
}

}  // namespace veldris
