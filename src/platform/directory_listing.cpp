/*
 * Lays out directory entries that a host has already read, and the free space line. The console's
 * own cursor column decides where a row of cells ends.
 */
#include "platform/directory_listing.h"

#include <algorithm>

#include "platform/console/console.h"
#include "platform/console/screen_model.h"
#include "text/dos_names.h"
#include "text/error.h"
#include "text/numbers.h"

namespace veldris {

namespace {

constexpr int cellWidth = 18;

}  // namespace

void writeListingCells(Console& console, std::vector<ListingEntry> entries) {
    if (entries.empty()) raiseError(err::fileNotFound);
    std::sort(entries.begin(), entries.end(),
              [](const ListingEntry& a, const ListingEntry& b) { return a.name < b.name; });

    const int width = console.screen().columns();
    for (const ListingEntry& entry : entries) {
        // At 80 columns cells start at 1, 19, 37 and 55; at 73 the sum is 90, so the fifth goes to
        // a new line.
        if (console.screen().cursorColumn() + cellWidth - 1 >= width) console.newLine();
        console.printText(listingCell(entry.name, entry.isDirectory));
    }
    console.newLine();
}

void writeFreeSpace(Console& console, float freeBytes) {
    console.printText(consoleNumberText(freeBytes) + Text("Bytes free"_cp));
    console.newLine();
}

}  // namespace veldris
