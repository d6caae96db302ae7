// Fuzz target: splitting arbitrary line texts at their semicolons and
// writing them as a line of the intermediate file. The fields must account
// for every semicolon and hold none of their own, and the written line, read
// back as text items, must give each field as exactly one item. The
// stage's own join must write that same line. Written as a contact, the
// line read back by its record must give each number field as one item of
// the number it begins with, and each text field as without a record. A
// run of contacts must be the lines joined one by one.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "convert/field_splitter.h"
#include "convert/item_stream.h"
#include "text/error.h"
#include "text/numbers.h"

namespace {

// The text item a field must come back as. A field that holds a comma, CR,
// LF or 0x1A, or starts (after blanks) with a double quote, is written
// quoted and comes back without its double quotes; any other comes back
// without its leading blanks and its TABs.
veldris::Text expectedItem(const veldris::Text& field) {
    const std::size_t first = std::min(field.find_first_not_of(' '), field.size());
    const bool quoted = field.find_first_of(",\r\n\x1A") != veldris::Text::npos ||
                        (first < field.size() && field[first] == '"');
    veldris::Text item;
    for (const char c : quoted ? field : field.substr(first))
        if (c != (quoted ? '"' : '\t')) item += c;
    return item.substr(0, veldris::maxItemText);
}

// What a number field must come back as: textToNumber of its text behind
// the blanks, TABs and LFs that it passes over, taken to 255 bytes.
float expectedNumber(std::string_view field) {
    const std::size_t first = std::min(field.find_first_not_of(" \t\n"), field.size());
    return veldris::textToNumber(field.substr(first, veldris::maxNumberItem));
}

int memoryFile(const veldris::Text& bytes) {
    const int fd = memfd_create("line", 0);
    if (fd < 0) std::abort();
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    lseek(fd, 0, SEEK_SET);
    return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldris;
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    FieldTable table;
    splitLine(line, table);
    const auto semicolons = std::count(line.begin(), line.end(), ';');
    if (table.fieldCount != semicolons + 1) std::abort();
    std::size_t fieldBytes = 0;
    for (int k = 1; k <= table.fieldCount; ++k) {
        const std::string_view field = table.fields[static_cast<std::size_t>(k)];
        if (field.find(';') != std::string_view::npos) std::abort();
        fieldBytes += field.size();
    }
    // Every byte but the semicolons lands in a field; empty inner fields add a blank each.
    if (fieldBytes < line.size() - static_cast<std::size_t>(semicolons)) std::abort();

    Text joined;
    appendJoinedFields(table, joined);
    // The stage's way to the same line, which joins the usual line text as it reads it.
    FieldTable own;
    Text direct;
    appendJoinedLine(line, own, direct);
    if (direct != joined) std::abort();
    joined += "\r\n";
    const int fd = memoryFile(joined);
    {
        InputFile file(fd);
        for (int k = 1; k <= table.fieldCount; ++k) {
            try {
                if (readTextItem(file) != expectedItem(Text(table.fields[static_cast<std::size_t>(k)]))) std::abort();
            } catch (const Error&) {
                std::abort();  // a field lost
            }
        }
        try {
            readTextItem(file);
            std::abort();  // an item more than there are fields
        } catch (const Error& e) {
            if (e.number != err::inputPastEnd) std::abort();
        }
    }
    close(fd);

    // The fields as a contact: a line of any other count is never written,
    // but the fields up to the 15th are placed as a contact's.
    constexpr RecordKind kind = RecordKind::Contact;
    Text contact;
    appendJoinedFields(table, contact, kind);
    Text contactDirect;
    appendJoinedLine(line, own, contactDirect, kind);
    if (contactDirect != contact) std::abort();
    const int contactFd = memoryFile(contact + "\r\n");
    {
        InputFile file(contactFd);
        for (int k = 1; k <= table.fieldCount; ++k) {
            const Text field(table.fields[static_cast<std::size_t>(k)]);
            try {
                if (isNumberItem(kind, k)) {
                    const float number = readNumberItem(file);
                    const float expected = expectedNumber(field);
                    if (number != expected && !(number != number && expected != expected)) std::abort();
                } else if (readTextItem(file) != expectedItem(field)) {
                    std::abort();
                }
            } catch (const Error&) {
                std::abort();
            }
        }
        try {
            readTextItem(file);
            std::abort();
        } catch (const Error& e) {
            if (e.number != err::inputPastEnd) std::abort();
        }
    }
    close(contactFd);

    // The stage's way for a record line found whole in the buffer: a line it
    // takes is joined as its line text is by the general way. Also with a
    // line end behind, which every taken line has.
    const Text ended = Text(line) + "\r\n";
    for (const std::string_view bytes : {line, std::string_view(ended)}) {
        for (const RecordKind record : {RecordKind::Head, RecordKind::Station, RecordKind::Contact}) {
            std::vector<char> room(usualLineRoom);
            const UsualRecordLine found = joinUsualRecordLine(bytes, record, room.data());
            if (found.taken == 0) continue;
            const std::size_t end = std::min(bytes.find_first_of("\r\n"), bytes.size());
            if (end == bytes.size()) std::abort();  // taken without its line end
            const bool crLf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
            if (found.taken != end + (crLf ? 2 : 1)) std::abort();
            FieldTable fields;
            splitLine(bytes.substr(0, end), fields);
            if (fields.fieldCount != fieldCount(record)) std::abort();
            Text general;
            appendJoinedFields(fields, general, record);
            if (std::string_view(room.data(), found.length) != general) std::abort();
        }
    }

    // A run of contacts takes the lines that the one-by-one way takes, up to
    // the most asked for, and writes what it writes, each line with CR LF.
    const Text three = ended + ended + Text(line) + "\n" + ended;
    for (std::size_t most = 1; most <= 4; ++most) {
        Text oneByOne;
        std::size_t taken = 0;
        std::size_t count = 0;
        for (; count < most; ++count) {
            std::vector<char> room(usualLineRoom);
            const UsualRecordLine found =
                joinUsualRecordLine(std::string_view(three).substr(taken), RecordKind::Contact, room.data());
            if (found.taken == 0) break;
            oneByOne += Text(room.data(), found.length) + "\r\n";
            taken += found.taken;
        }
        std::vector<char> room(most * (usualLineRoom + 2));
        const UsualContactLines run = joinUsualContactLines(three, room.data(), most);
        if (run.count != count || run.taken != taken || std::string_view(room.data(), run.length) != oneByOne)
            std::abort();
    }
    return 0;
}
