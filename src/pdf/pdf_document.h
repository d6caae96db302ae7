// The club log as a PDF: one log page on each A4 sheet, set in Courier.
//
// A writer of its own rather than a PDF library: the log is plain text in
// one standard font, which needs no font file, no images and no
// compression, and the Windows program is cross-built where no PDF library
// is at hand. The bytes go out page by page as each page is complete; what
// stays behind for the cross-reference table is the length of each page's
// drawing (two bytes a page) and a few numbers for each group of pages: the
// objects' offsets follow from them. So a log of many thousand pages takes
// little memory. Nothing in the file depends on the time or the host: the
// same pages give the same bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/cp437.h"

namespace veldris {

// The sheet, in points (1/72 inch). Courier at 10 points is 6 points a
// column, so the widest page (a margin of 9 and the 72 columns of a line)
// takes 486 of the 595; the 25 mm on the left leave room for a binder.
namespace pdfLayout {
inline constexpr int sheetWidth = 595;  // A4: 210 × 297 mm
inline constexpr int sheetHeight = 842;
inline constexpr int fontSize = 10;
inline constexpr int lineHeight = 11;
inline constexpr int left = 71;             // 25 mm
inline constexpr int firstBaseline = 790;   // 16 mm below the top edge to the capitals
inline constexpr int columns = 81;          // fit inside a 13 mm right edge
inline constexpr int lines = 68;            // 7 header lines, 60 contacts, the total: 18 mm left below
}  // namespace pdfLayout

// The byte that Courier's WinAnsiEncoding draws for a byte of code page
// 437: the same character where the encoding holds it (ASCII, every
// character of Latin-1 such as the umlauts and ß, and ƒ); single and double
// box lines as "-", "=", "|" and corners and crossings as "+", so that
// drawn tables keep their shape; byte 0 and no-break space as a blank;
// everything else (Greek, blocks, arrows, the pictures of control bytes) as "?".
unsigned char winAnsiByte(unsigned char cp437Byte);

class PdfDocument {
public:
    // Takes the bytes of the file in order; the caller writes them out. A
    // sink that throws leaves the document unfinished.
    using Sink = std::function<void(std::string_view bytes)>;

    // Writes the file's header and font to the sink.
    explicit PdfDocument(Sink sink);

    // One sheet, a line at a time from the top: addLine for every line, then
    // endPage. A line is in code page 437 without its line end, in two
    // pieces drawn one after the other (the margin and the text). The sheet
    // holds pdfLayout::lines lines of pdfLayout::columns columns; text
    // beyond them runs off the sheet.
    void addLine(std::string_view margin, std::string_view text);
    // The same for a line written where its drawing goes: room for a line
    // of up to `most` bytes, valid until the next call; endLineAt draws the
    // bytes from there up to `end` as addLine would, and gives the room for
    // a next line of up to `most` bytes.
    char* lineRoom(std::size_t most);
    char* endLineAt(const char* end, std::size_t most);
    void endPage();

    // The page tree, the catalogue, the cross-reference table and the
    // trailer. Nothing is to be added after it.
    void finish();

private:
    // A node of the page tree and the pages below it. A leaf's kids are
    // pages whose objects follow each other with one contents stream
    // between two pages, from firstKid on; a node above a leaf has kid
    // nodes of the level below, from the index firstKid.
    struct Node {
        std::uint32_t object;
        std::uint32_t pages;
        std::uint32_t firstKid;
        std::uint32_t kids;
    };

    std::uint32_t reserveObject() { return objects_++; }
    std::uint64_t position() const { return flushed_ + buffer_.size(); }
    char* roomFor(std::size_t lineSize);
    void growContent(std::size_t room);
    // The `size` bytes of a line at `first` drawn there as addLine draws
    // them; the end of the drawing.
    char* drawAgain(char* first, std::size_t size);
    void writeNode(const Node& node, std::uint32_t parent, std::span<const Node> kidNodes);
    void writeCrossReferences();
    void flush();

    Sink sink_;
    std::uint64_t flushed_ = 0;  // bytes given to the sink so far
    std::string buffer_;         // bytes not yet given to it
    // The page being added, made in place: room for the head of its
    // contents object, the drawing, then room for what follows the drawing.
    std::string content_;
    std::size_t started_;        // where lines start: behind that room and the drawing's first bytes
    std::size_t drawn_;          // the bytes of it drawn so far
    std::string unusual_;        // a line written in place that is drawn again from here
    std::uint32_t objects_;      // the number of the next object (0 is no object)
    std::uint64_t fontOffset_;
    std::uint64_t firstPage_;    // where the first page's objects start
    std::vector<Node> leaves_;
    // The drawing's length of each page, in order; a length that two bytes
    // cannot hold stands in longDrawings_, its place here marked.
    std::deque<std::uint16_t> drawings_;
    std::vector<std::uint64_t> longDrawings_;
    std::vector<std::uint64_t> nodeOffsets_;  // the leaves, then the nodes above in their order
    std::uint64_t catalogOffset_ = 0;
};

}  // namespace veldris
