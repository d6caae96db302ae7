/*
 * Makes an EDI text out of a contest data file's bytes and cuts such a text apart again, so that
 * tests can hold one against the other. dataFileOf gives the header and contacts; ediFileOf goes
 * over the contacts twice, since the sums of the header and the decision on mode codes need all of
 * them before a line is written. parseEdi judges nothing beyond its two flags and leaves the rest
 * to the tests.
 */
#include "edi_support.h"

#include <memory>
#include <stdexcept>

#include "text/numbers.h"

namespace veldris::testing {

// There is one field more than there are semicolons: "a;;b;" gives four, the second and last
// empty, and an empty line gives one empty field.
std::vector<std::string> fieldsOf(std::string_view line) {
    std::vector<std::string> fields;
    for (;;) {
        const std::size_t semicolon = line.find(';');
        fields.emplace_back(line.substr(0, semicolon));
        if (semicolon == std::string_view::npos) return fields;
        line.remove_prefix(semicolon + 1);
    }
}

void ediQsoRecordLine(const QsoRecord& q, bool modeWords, Text& line) {
    // Built in room of just the size asked for, so that a store beyond it
    // shows under AddressSanitizer.
    const std::size_t most = ediQsoRecordLineRoom(q);
    const auto room = std::make_unique<char[]>(most);
    const char* const end = putEdiQsoRecordLine(room.get(), q, modeWords);
    // The end may equal the room's size, as it points one past the last byte written.
    if (end < room.get() || end > room.get() + most) throw std::logic_error("record line beyond its room");
    line.assign(room.get(), static_cast<std::size_t>(end - room.get()));
}

namespace {

// CR LF, a lone CR and a lone LF each end one line. An end after the last line opens no further
// one: "a\r\n" is one line, "a\r\n\r\n" is two, the second empty.
std::vector<std::string> linesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        std::size_t end = bytes.find_first_of("\r\n");
        lines.emplace_back(bytes.substr(0, end));
        if (end == std::string_view::npos) break;
        if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

DataFile dataFileOf(std::string_view bytes) {
    const std::vector<std::string> lines = linesOf(bytes);
    DataFile data;
    // Each at() throws std::out_of_range when a line or field is missing, so a short data file
    // fails here instead of giving empty values.
    data.header.headerNote = fieldsOf(lines.at(0)).at(2);
    const std::vector<std::string> station = fieldsOf(lines.at(1));
    data.header.ownCall = station.at(1);
    data.header.ownLocator = station.at(2);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::vector<std::string> f = fieldsOf(lines[i]);
        QsoRecord q;
        q.date = f.at(0);
        q.time = f.at(1);
        q.call = f.at(2);
        q.reportSent = textToNumber(f.at(3));
        q.serialSent = textToNumber(f.at(4));
        q.reportReceived = textToNumber(f.at(5));
        q.serialReceived = textToNumber(f.at(6));
        q.text8 = f.at(7);
        q.locator = f.at(8);
        q.km = textToNumber(f.at(9));
        data.contacts.push_back(q);
    }
    return data;
}

std::string ediFileOf(const DataFile& data, float scoringGroup, const EdiHeaderValues& station,
                      EdiNotices& notices) {
    EdiSummary summary;
    for (std::size_t k = 0; k < data.contacts.size(); ++k)
        if (!addUsualEdiContact(summary, data.contacts[k]))
            addEdiContact(summary, data.contacts[k], static_cast<int>(k) + 3, notices);
    std::string text;
    for (const Text& line : ediHeaderLines(summary, data.header, scoringGroup, station, notices)) text += line + "\r\n";
    // Filled beforehand so that a record line added to the old text, not put in its place, would
    // show.
    Text line = "what the buffer held before";
    for (const QsoRecord& q : data.contacts) {
        ediQsoRecordLine(q, summary.modeWords, line);
        text += line + "\r\n";
    }
    return text;
}

ParsedEdi parseEdi(std::string_view text) {
    ParsedEdi edi;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b >= 0x80) edi.sevenBit = false;
        if (b == '\n' && (i == 0 || text[i - 1] != '\r')) edi.crLfOnly = false;
        if (b == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) edi.crLfOnly = false;
    }
    // Also clears the flag for an empty text and for a last line without its end.
    if (!text.ends_with("\r\n")) edi.crLfOnly = false;
    const std::vector<std::string> lines = linesOf(text);
    std::size_t i = 0;
    if (i < lines.size()) edi.identifier = lines[i++];
    for (; i < lines.size() && !lines[i].starts_with("["); ++i) {
        const std::size_t equals = lines[i].find('=');
        const std::string key = lines[i].substr(0, equals);
        edi.keyOrder.push_back(key);
        // A key met twice keeps its last value here but stands twice in keyOrder.
        edi.header[key] = equals == std::string::npos ? "<no =>" : lines[i].substr(equals + 1);
    }
    if (i < lines.size()) edi.recordsLine = lines[i++];
    for (; i < lines.size(); ++i) edi.records.push_back(fieldsOf(lines[i]));
    return edi;
}

}  // namespace veldris::testing
