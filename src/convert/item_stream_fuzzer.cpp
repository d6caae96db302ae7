// Fuzz target: the item stream over arbitrary file contents. The first byte
// chooses the kinds of the reads (two bits a read, repeating: number, text,
// line text, text); every read must either give an item and move forward or
// raise error 62 and stop.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "convert/item_stream.h"
#include "text/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldris;
    if (size == 0) return 0;
    const unsigned kinds = data[0];
    const int fd = memfd_create("items", 0);
    if (fd < 0) std::abort();
    if (size > 1 && write(fd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) std::abort();
    lseek(fd, 0, SEEK_SET);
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
