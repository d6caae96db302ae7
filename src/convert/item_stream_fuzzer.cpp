// Fuzz target: the item stream over arbitrary file contents. The first byte
// chooses the kinds of the reads (two bits a read, repeating: number, text,
// line text, text); every read must either give an item and move forward or
// raise error 62 and stop. A usual record line read in one pass must give
// what the item reads give.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "convert/item_stream.h"
#include "text/error.h"
#include "text/numbers.h"

namespace {

// A descriptor of its own (its own read position) on the same content.
int reopened(int fd) {
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return open(path.c_str(), O_RDONLY);
}

void checkUsualLine(int fd) {
    using namespace veldris;
    const int texts = reopened(fd);
    const int numbers = reopened(fd);
    const int once = reopened(fd);
    if (texts < 0 || numbers < 0 || once < 0) std::abort();
    {
        InputFile textFile(texts), numberFile(numbers), onceFile(once);
        std::array<std::string_view, 15> items;
        if (readUsualLine(onceFile, items)) {
            for (const std::string_view item : items) {
                if (readTextItem(textFile) != item) std::abort();
                const float a = readNumberItem(numberFile);
                const float b = textToNumber(item);
                if (a != b && !(a != a && b != b)) std::abort();
            }
            // Both at the next line now.
            try {
                if (readTextItem(onceFile) != readTextItem(textFile)) std::abort();
            } catch (const Error& e) {
                if (e.number != err::inputPastEnd) std::abort();
            }
        }
    }
    close(texts);
    close(numbers);
    close(once);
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
    checkUsualLine(fd);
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
