// Fuzz target: the item stream over arbitrary file contents. The first byte
// chooses the kinds of the reads (two bits a read, repeating: number, text,
// line text, text); every read must either give an item and move forward or
// raise error 62 and stop. A usual record line read in one pass, and a line
// looked at where it lies, must give what the item reads give.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "convert/item_stream.h"
#include "text/error.h"
#include "text/numbers.h"

namespace {

// A descriptor of its own (its own read position) on the same content.
int reopened(int fd) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return open(path.c_str(), O_RDONLY);
}

// Reads the first line as a usual line of 15 items, all texts or all
// numbers, and compares it with the item reads of that kind: both give the
// same items, and the same next read behind the line. A line that is no
// usual one is left unread. As texts, the first two are read as a date and
// a time, the ninth as a locator and the twelfth as one byte, each in place
// of a text of its usual length, and the last three together as empty
// ones, as a contact's are; as numbers, the fourth to the sixth and the
// eleventh in the forms of a contact's reports, serial number and flag.
void checkUsualLine(int fd, bool numbers) {
    using namespace veldris;
    const int items = reopened(fd);
    const int once = reopened(fd);
    const int fresh = reopened(fd);
    if (items < 0 || once < 0 || fresh < 0) std::abort();
    {
        InputFile itemFile(items), onceFile(once), freshFile(fresh);
        UsualLine::Room room;
        UsualLine line(onceFile, room);
        bool usual = true;
        for (int k = 1; k <= 15 && usual; ++k) {
            if (numbers) {
                // In their usual forms where a contact's are: the reports,
                // the serial number and the flag.
                float b = 0;
                usual = k == 4 || k == 6 ? line.report(b)
                        : k == 5         ? line.serial(b)
                        : k == 11        ? line.digit(b)
                                         : line.number(b, k == 15);
                if (!usual) break;
                const float a = readNumberItem(itemFile);
                if (a != b && !(a != a && b != b)) std::abort();
            } else if (k == 1) {
                Text date(8, 'd'), time(4, 't');
                usual = line.texts<8, 4>(date, time);
                if (usual && (readTextItem(itemFile) != date || readTextItem(itemFile) != time)) std::abort();
                ++k;
            } else if (k == 9) {
                Text locator(6, 'l');
                usual = line.text<6>(locator);
                if (usual && readTextItem(itemFile) != locator) std::abort();
            } else if (k == 12) {
                Text flag(1, 'f');
                usual = line.text<1>(flag);
                if (usual && readTextItem(itemFile) != flag) std::abort();
            } else if (k == 13) {
                Text last[3] = {"r", "", "remark"};
                usual = line.emptyTexts(last[0], last[1], last[2]);
                for (const Text& t : last)
                    if (usual && readTextItem(itemFile) != t) std::abort();
                k += 2;
            } else {
                Text b;
                usual = line.text(b, k == 15);
                if (usual && readTextItem(itemFile) != b) std::abort();
            }
        }
        // Behind the line both reads are at the next one; a line that is no
        // usual one is left whole to the item reads.
        InputFile& other = usual ? itemFile : freshFile;
        try {
            if (readTextItem(onceFile) != readTextItem(other)) std::abort();
        } catch (const Error& e) {
            if (e.number != err::inputPastEnd) std::abort();
        }
    }
    close(items);
    close(once);
    close(fresh);
}

// Looks at the first line where it lies as a contact's line is looked at:
// a date and a time as 8 and 4 digits, a text, four numbers of digits
// alone, two texts, a number of digits alone, then five items left. Where
// that finds the line, the item reads give the same items and stop behind
// its line end, where the look at the line end alone ends it too. The bytes
// behind the content, which a look may load, are filled with another copy
// of it.
void checkHeldLine(int fd, std::string_view content) {
    using namespace veldris;
    std::string held(content);
    while (held.size() < HeldLine::heldBytes) held += content.empty() ? std::string_view("\r\n") : content;
    HeldLine line(held);  // heldBytes at least
    std::string_view items[10];
    const bool digits[10] = {false, false, false, true, true, true, true, false, false, true};
    if (!line.digitTexts<8, 4>(items[0], items[1])) return;
    for (int k = 2; k < 10; ++k)
        if (!(digits[k] ? line.digits(items[k]) : line.text(items[k]))) return;
    const std::size_t size = line.rest<5>();
    // The usual form looked for first ends the line where the look at
    // every form does.
    if (line.anyRest(5) != size) std::abort();
    if (size == 0) return;
    // A later pass, which finds the line end alone, ends it there too.
    if (line.lineEnd() != size) std::abort();
    if (size > content.size()) return;
    const int reads = reopened(fd);
    if (reads < 0) std::abort();
    {
        InputFile file(reads);
        for (int k = 0; k < 10; ++k) {
            if (digits[k] ? readNumberItem(file) != textToNumber(items[k]) : readTextItem(file) != items[k])
                std::abort();
        }
        // The items left, with their kinds in a contact.
        readNumberItem(file);
        for (int k = 12; k <= 15; ++k) readTextItem(file);
        if (content.size() < InputFile::bufferSize && file.held().size() != content.size() - size) std::abort();
    }
    close(reads);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldris;
    if (size == 0) return 0;
    const unsigned kinds = data[0];
    const int fd = memfd_create("items", 0);
    if (fd < 0) std::abort();
    if (size > 1 && write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) std::abort();
    lseek(fd, 0, SEEK_SET);
    checkUsualLine(fd, false);
    checkUsualLine(fd, true);
    checkHeldLine(fd, {reinterpret_cast<const char*>(data + 1), size - 1});
    {
        InputFile file(fd);
        // Each item consumes at least one byte, so more reads than bytes
        // would mean a read that did not move.
        for (std::size_t read = 0;; ++read) {
            if (read > size) std::abort();
            try {
                const unsigned kind = kinds >> (read % 4 * 2) & 3;
                if (kind == 0) {
                    readNumberItem(file);
                } else if (kind == 2) {
                    if (readLineText(file).size() > maxItemText) std::abort();
                } else {
                    if (readTextItem(file).size() > maxItemText) std::abort();
                }
            } catch (const Error& e) {
                if (e.number != err::inputPastEnd) std::abort();
                break;
            }
        }
    }
    close(fd);
    return 0;
}
