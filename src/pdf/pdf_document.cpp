#include "pdf/pdf_document.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "text/numbers.h"

namespace veldris {

namespace {

// Readers are only bound to take 8191 entries in an array, and a long log
// has more pages than that: the pages hang in a tree of this many kids a node.
constexpr std::uint32_t pagesPerNode = 64;

constexpr std::uint32_t catalogObject = 1;
constexpr std::uint32_t fontObject = 2;

// The sink gets the bytes in pieces of about this size.
constexpr std::size_t flushSize = 64 * 1024;

constexpr unsigned char boxByte(char32_t c) {
    switch (c) {
    case U'\u2500': return '-';
    case U'\u2550': return '=';
    case U'\u2502':
    case U'\u2551': return '|';
    default: return '+';
    }
}

constexpr std::array<unsigned char, 256> winAnsiTable = [] {
    std::array<unsigned char, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        const char32_t c = cp437::glyphs[b];
        unsigned char out = '?';
        if (c == 0 || c == U'\u00A0') out = ' ';
        else if ((c >= 0x20 && c < 0x7F) || (c > 0xA0 && c <= 0xFF)) out = static_cast<unsigned char>(c);
        else if (c == U'\u0192') out = 0x83;
        else if (c >= U'\u2500' && c <= U'\u257F') out = boxByte(c);
        table[b] = out;
    }
    return table;
}();

constexpr std::array<std::uint64_t, 20> powersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// The digits of n (at least one): its bits tell them but for one, which
// the power of ten decides. 1233 / 4096 is just above log10(2).
constexpr std::size_t digitCount(std::uint64_t n) {
    n |= 1;  // 0 has a digit; an even number keeps its count
    const auto guess = static_cast<std::size_t>(std::bit_width(n)) * 1233 >> 12;
    return guess + (n >= powersOfTen[guess] ? 1 : 0);
}

static_assert([] {
    for (std::size_t digits = 1; digits < powersOfTen.size(); ++digits) {
        const std::uint64_t power = powersOfTen[digits];
        if (digitCount(power - 1) != digits || digitCount(power) != digits + 1 || digitCount(power / 2) != digits)
            return false;
    }
    return digitCount(0) == 1 && digitCount(~std::uint64_t{0}) == 20;
}());

// n in decimal at `out`; the end of its digits.
char* putNumber(char* out, std::uint64_t n) {
    char* const end = out + digitCount(n);
    char* at = end;
    for (; n >= 100; n /= 100) {
        at -= 2;
        std::memcpy(at, &digitPairs[2 * (n % 100)], 2);
    }
    if (n >= 10)
        std::memcpy(at - 2, &digitPairs[2 * n], 2);
    else
        at[-1] = static_cast<char>('0' + n);
    return end;
}

char* putText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

void appendNumber(std::string& out, std::uint64_t n) {
    char digits[20];
    out.append(digits, putNumber(digits, n));
}

void appendReference(std::string& out, std::uint32_t object) {
    appendNumber(out, object);
    out += " 0 R";
}

void appendObjectHead(std::string& out, std::uint32_t object) {
    appendNumber(out, object);
    out += " 0 obj\n";
}

// The objects that each page has, made where the page is. Their lengths
// follow from their numbers' digits, for the cross-reference table.
constexpr std::size_t mostObjectDigits = 10;  // an object's number has 32 bits
constexpr std::size_t mostDigits = 20;

// A page's contents object: this head, the drawing, the tail.
constexpr std::string_view contentsAfterObject = " 0 obj\n<< /Length ";
constexpr std::string_view contentsAfterLength = " >>\nstream\n";
constexpr std::string_view contentsTail = "\nendstream\nendobj\n";
constexpr std::size_t contentsHeadMost =
    mostObjectDigits + contentsAfterObject.size() + mostDigits + contentsAfterLength.size();

char* putContentsHead(char* out, std::uint32_t object, std::uint64_t length) {
    out = putNumber(out, object);
    out = putText(out, contentsAfterObject);
    out = putNumber(out, length);
    return putText(out, contentsAfterLength);
}

std::size_t contentsHeadSize(std::uint32_t object, std::uint64_t length) {
    return digitCount(object) + contentsAfterObject.size() + digitCount(length) + contentsAfterLength.size();
}

// The page object's text around its numbers: the page's own, its
// parent's and its contents'.
constexpr std::string_view pageAfterObject = " 0 obj\n<< /Type /Page /Parent ";
constexpr std::string_view pageAfterParent =
    " 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 2 0 R >> >> /Contents ";
static_assert(pdfLayout::sheetWidth == 595 && pdfLayout::sheetHeight == 842 && fontObject == 2,
              "the page object's text names the sheet's size and the font");
constexpr std::string_view pageAfterContents = " 0 R >>\nendobj\n";

char* putPageObject(char* out, std::uint32_t page, std::uint32_t parent, std::uint32_t contents) {
    out = putNumber(out, page);
    out = putText(out, pageAfterObject);
    out = putNumber(out, parent);
    out = putText(out, pageAfterParent);
    out = putNumber(out, contents);
    return putText(out, pageAfterContents);
}

std::size_t pageObjectSize(std::uint32_t page, std::uint32_t parent, std::uint32_t contents) {
    return digitCount(page) + pageAfterObject.size() + digitCount(parent) + pageAfterParent.size() +
           digitCount(contents) + pageAfterContents.size();
}

// An entry of the cross-reference table: the offset in ten digits.
constexpr std::string_view entryTail = " 00000 n \n";
constexpr std::size_t entryMost = mostDigits + entryTail.size();

// The two halves of five digits each go by 32-bit arithmetic.
void putFiveDigits(char* out, std::uint32_t n) {
    std::memcpy(out + 3, &digitPairs[2 * (n % 100)], 2);
    n /= 100;
    std::memcpy(out + 1, &digitPairs[2 * (n % 100)], 2);
    out[0] = static_cast<char>('0' + n / 100);
}

char* putEntry(char* out, std::uint64_t offset) {
    if (offset < powersOfTen[10]) {
        putFiveDigits(out, static_cast<std::uint32_t>(offset / 100'000));
        putFiveDigits(out + 5, static_cast<std::uint32_t>(offset % 100'000));
        out += 10;
    } else {
        out = putNumber(out, offset);
    }
    return putText(out, entryTail);
}

// Each line moves down one line, then draws: the start is one line above
// the first. Made once for the document.
std::string drawingStart() {
    char start[64];
    const int length = std::snprintf(start, sizeof start, "BT\n/F1 %d Tf\n%d TL\n%d %d Td\n", pdfLayout::fontSize,
                                     pdfLayout::lineHeight, pdfLayout::left,
                                     pdfLayout::firstBaseline + pdfLayout::lineHeight);
    return std::string(start, static_cast<std::size_t>(length));
}
constexpr std::string_view drawingEnd = "ET";

// The room behind a page's drawing for what ends the page.
constexpr std::size_t pageEndRoom = drawingEnd.size() + contentsTail.size() + pageAfterObject.size() +
                                    pageAfterParent.size() + pageAfterContents.size() + 3 * mostObjectDigits;

constexpr bool escaped(unsigned char drawn) { return drawn == '(' || drawn == ')' || drawn == '\\'; }

// Whether the byte stands in a string operand as it is: printable ASCII
// (which code page 437 and the encoding draw alike) but for the three that
// want a backslash.
constexpr bool drawnAsIs(unsigned char b) { return winAnsiTable[b] == b && !escaped(b); }

// drawnAsIs for each of the eight bytes of a word at once. The high bit of
// each byte of a sum tells of that byte alone: no sum carries into the
// next byte.
using Word = std::uint64_t;
constexpr Word ones = 0x0101010101010101;
constexpr Word highBits = ones * 0x80;
constexpr bool wordDrawnAsIs(Word w) {
    const Word low = w & ~highBits;
    const Word fromBlank = low + ones * (0x80 - ' ');                       // 0x20 and above
    const Word house = low + ones * 0x01;                                   // 0x7F
    const Word notParenthesis = ((low ^ ones * '(') & ones * 0x7E) + ones * 0x7F;  // other than ( and )
    const Word notBackslash = (low ^ ones * '\\') + ones * 0x7F;
    return (fromBlank & ~house & notParenthesis & notBackslash & ~w & highBits) == highBits;
}

// Each byte in each place of a word, among letters, as the table says.
static_assert([] {
    for (Word b = 0; b < 256; ++b)
        for (unsigned place = 0; place < 64; place += 8) {
            const Word w = ((ones * 'A') & ~(Word{0xFF} << place)) | b << place;
            if (wordDrawnAsIs(w) != drawnAsIs(static_cast<unsigned char>(b))) return false;
        }
    return true;
}());

// Room that a line may take in the drawing: each byte escaped, the
// parentheses and the operator.
constexpr std::size_t mostDrawn(std::size_t lineSize) { return 2 * lineSize + 5; }

char* appendEach(char* out, const char* s, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char drawn = winAnsiTable[static_cast<unsigned char>(s[i])];
        if (escaped(drawn)) *out++ = '\\';
        *out++ = static_cast<char>(drawn);
    }
    return out;
}

// Bytes of a line as they stand in a string operand, from `out` on, a
// word at a time; a byte that is not drawn as it is sends only its own
// word byte by byte.
char* appendWords(char* out, std::string_view bytes) {
    const char* const s = bytes.data();
    const std::size_t size = bytes.size();
    if (size < sizeof(Word)) return appendEach(out, s, size);
    std::size_t at = 0;
    for (; at + sizeof(Word) <= size; at += sizeof(Word)) {
        Word w;
        std::memcpy(&w, s + at, sizeof w);
        if (wordDrawnAsIs(w)) {
            std::memcpy(out, &w, sizeof w);
            out += sizeof w;
        } else {
            out = appendEach(out, s + at, sizeof w);
        }
    }
    if (at == size) return out;
    // The last word ends with the bytes and starts among those drawn
    // already: when it is drawn as it is, so were they, and the last of
    // the drawing are these same bytes.
    Word w;
    std::memcpy(&w, s + size - sizeof w, sizeof w);
    if (!wordDrawnAsIs(w)) return appendEach(out, s + at, size - at);
    std::memcpy(out - (sizeof w - (size - at)), &w, sizeof w);
    return out + (size - at);
}

// Sixteen bytes, for a line looked at and copied in pieces of that size:
// a vector of the compiler, one instruction for all sixteen where the
// machine has them and still right where it has not.
using Bytes16 = unsigned char __attribute__((vector_size(16)));
using Marks16 = signed char __attribute__((vector_size(16)));  // what comparing two of them gives
constexpr std::size_t piece = sizeof(Bytes16);

Bytes16 all16(unsigned char b) { return Bytes16{} + b; }

Bytes16 highest(Bytes16 a, Bytes16 b) { return a > b ? a : b; }
Bytes16 lowest(Bytes16 a, Bytes16 b) { return a < b ? a : b; }

// What the pieces of a line tell of its bytes, kept up piece by piece with
// no test until the line's end: the greatest distance of a byte above the
// blank (the bytes below it and beyond ASCII wrap around to far above '~',
// 127 is just above it), and the least of what makes a parenthesis or the
// backslash 0.
class LineLook {
public:
    void add(Bytes16 v) {
        distance_ = highest(distance_, v - all16(' '));
        escaped_ = lowest(escaped_, lowest((v & all16(0xFE)) ^ all16('('), v ^ all16('\\')));
    }
    // Whether every byte seen stands in a string operand as it is.
    bool drawnAsIs() const {
        const Marks16 unusual = (distance_ > all16('~' - ' ')) | (escaped_ == Bytes16{});
        std::uint64_t halves[2];
        std::memcpy(halves, &unusual, sizeof halves);
        return (halves[0] | halves[1]) == 0;
    }

private:
    Bytes16 distance_{};
    Bytes16 escaped_ = all16(0xFF);
};

Bytes16 pieceAt(const char* at) {
    Bytes16 v;
    std::memcpy(&v, at, piece);
    return v;
}

// appendWords for the line of a log page, which is plain ASCII: the bytes
// go as they are, sixteen at a time, the last piece overlapping the one
// before, and are looked at on the way. When one of them is not drawn as
// it is, the line is drawn again over them a word at a time.
char* appendBytes(char* out, std::string_view bytes) {
    const char* const s = bytes.data();
    const std::size_t size = bytes.size();
    if (size < piece) return appendWords(out, bytes);
    LineLook look;
    for (std::size_t at = 0; at + piece < size; at += piece) {
        const Bytes16 v = pieceAt(s + at);
        std::memcpy(out + at, &v, piece);
        look.add(v);
    }
    const Bytes16 last = pieceAt(s + size - piece);
    std::memcpy(out + size - piece, &last, piece);
    look.add(last);
    if (!look.drawnAsIs()) return appendWords(out, bytes);
    return out + size;
}

// Whether the bytes of a line of at least a piece stand in a string
// operand as they are, looked at in pieces as appendBytes does.
bool lineDrawnAsIs(const char* s, std::size_t size) {
    LineLook look;
    for (std::size_t at = 0; at + piece < size; at += piece) look.add(pieceAt(s + at));
    look.add(pieceAt(s + size - piece));
    return look.drawnAsIs();
}

// A page's drawing in two bytes, but for the longest.
constexpr std::uint16_t longDrawing = 0xFFFF;

}  // namespace

unsigned char winAnsiByte(unsigned char cp437Byte) { return winAnsiTable[cp437Byte]; }

PdfDocument::PdfDocument(Sink sink) : sink_(std::move(sink)), objects_(fontObject + 1) {
    // The head of each page's contents object goes in front of its drawing,
    // in the room left for the longest.
    content_.assign(contentsHeadMost, ' ');
    content_ += drawingStart();
    started_ = content_.size();
    drawn_ = started_;
    content_.resize(started_ + pageEndRoom);

    // The comment of bytes above 127 tells transfer programs that the file is binary.
    buffer_ += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    fontOffset_ = position();
    appendObjectHead(buffer_, fontObject);
    buffer_ += "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\nendobj\n";
    firstPage_ = position();
    flush();
}

// Where the drawing goes on, with room for a line of `lineSize` bytes and
// what ends the page behind it.
inline char* PdfDocument::roomFor(std::size_t lineSize) {
    const std::size_t room = drawn_ + mostDrawn(lineSize) + pageEndRoom;
    if (content_.size() < room) [[unlikely]]
        growContent(room);
    return content_.data() + drawn_;
}

// Out of the line's way, as drawAgain.
[[gnu::noinline]] void PdfDocument::growContent(std::size_t room) {
    content_.resize(std::max(room, 2 * content_.size()));
}

void PdfDocument::addLine(std::string_view margin, std::string_view text) {
    char* out = roomFor(margin.size() + text.size());
    *out++ = '(';
    if (!margin.empty()) out = appendBytes(out, margin);  // the club log's is often empty
    out = appendBytes(out, text);
    std::memcpy(out, ") '\n", 4);
    drawn_ = static_cast<std::size_t>(out + 4 - content_.data());
}

char* PdfDocument::lineRoom(std::size_t most) {
    char* const first = roomFor(most);
    *first = '(';
    return first + 1;
}

// The line's bytes are where their drawing goes: one that is not drawn as
// it is makes the line drawn again from a copy.
char* PdfDocument::endLineAt(const char* end, std::size_t most) {
    char* const first = content_.data() + drawn_ + 1;
    const auto size = static_cast<std::size_t>(end - first);
    char* const out = size >= piece && lineDrawnAsIs(first, size) ? first + size : drawAgain(first, size);
    std::memcpy(out, ") '\n", 4);
    drawn_ = static_cast<std::size_t>(out + 4 - content_.data());
    return lineRoom(most);
}

[[gnu::noinline]] char* PdfDocument::drawAgain(char* first, std::size_t size) {
    unusual_.assign(first, size);
    return appendWords(first, unusual_);
}

// The page goes to the sink whole from where it was drawn: the head of its
// contents object in front of the drawing, the rest of the contents object
// and the page object behind it.
void PdfDocument::endPage() {
    if (leaves_.empty() || leaves_.back().pages == pagesPerNode) {
        const std::uint32_t leaf = reserveObject();
        leaves_.push_back({leaf, 0, leaf + 2, 0});
    }
    Node& leaf = leaves_.back();
    const std::uint32_t contents = reserveObject();
    const std::uint32_t page = reserveObject();
    leaf.pages += 1;
    leaf.kids += 1;
    flush();

    char* const drawing = content_.data() + contentsHeadMost;
    char* out = putText(content_.data() + drawn_, drawingEnd);
    const auto length = static_cast<std::size_t>(out - drawing);
    char head[contentsHeadMost];
    const auto headSize = static_cast<std::size_t>(putContentsHead(head, contents, length) - head);
    char* const first = drawing - headSize;
    std::memcpy(first, head, headSize);
    out = putText(out, contentsTail);
    out = putPageObject(out, page, leaf.object, contents);
    drawn_ = started_;

    if (length < longDrawing) {
        drawings_.push_back(static_cast<std::uint16_t>(length));
    } else {
        drawings_.push_back(longDrawing);
        longDrawings_.push_back(length);
    }
    const std::string_view bytes(first, static_cast<std::size_t>(out - first));
    sink_(bytes);
    flushed_ += bytes.size();
}

void PdfDocument::finish() {
    if (leaves_.empty()) leaves_.push_back({reserveObject(), 0, 0, 0});
    // The tree from the leaves up: each level's nodes get their numbers
    // before the level below is written, which names them as parents. So
    // the nodes go out in the order of their numbers, the leaves first.
    std::vector<Node> level = leaves_;
    std::vector<Node> below;
    std::uint32_t root = 0;
    for (;;) {
        std::vector<Node> above;
        if (level.size() > 1) {
            for (std::size_t first = 0; first < level.size(); first += pagesPerNode) {
                const std::size_t end = std::min<std::size_t>(first + pagesPerNode, level.size());
                Node parent{reserveObject(), 0, static_cast<std::uint32_t>(first),
                            static_cast<std::uint32_t>(end - first)};
                for (std::size_t i = first; i < end; ++i) parent.pages += level[i].pages;
                above.push_back(parent);
            }
        }
        for (std::size_t i = 0; i < level.size(); ++i) {
            const std::uint32_t parent = above.empty() ? 0 : above[i / pagesPerNode].object;
            nodeOffsets_.push_back(position());
            writeNode(level[i], parent, below);
            if (buffer_.size() >= flushSize) flush();
        }
        if (above.empty()) {
            root = level.front().object;
            break;
        }
        below = std::move(level);
        level = std::move(above);
    }

    catalogOffset_ = position();
    appendObjectHead(buffer_, catalogObject);
    buffer_ += "<< /Type /Catalog /Pages ";
    appendReference(buffer_, root);
    buffer_ += " >>\nendobj\n";

    const std::uint64_t xref = position();
    writeCrossReferences();
    buffer_ += "trailer\n<< /Size ";
    appendNumber(buffer_, objects_);
    buffer_ += " /Root ";
    appendReference(buffer_, catalogObject);
    buffer_ += " >>\nstartxref\n";
    appendNumber(buffer_, xref);
    buffer_ += "\n%%EOF\n";
    flush();
}

// The table goes by the numbers: the catalogue, the font, then each leaf
// and the contents and page objects of its pages, which went out one after
// the other from firstPage_ on, then the nodes above the leaves. The
// offsets of the pages' objects follow from the lengths of the objects
// before them, which their numbers' digits and the drawings' lengths give.
void PdfDocument::writeCrossReferences() {
    buffer_ += "xref\n0 ";
    appendNumber(buffer_, objects_);
    buffer_ += "\n0000000000 65535 f \n";
    // The entries go into the buffer a leaf's worth at a time.
    char entries[(1 + 2 * pagesPerNode) * entryMost];
    const auto add = [&](const char* end) {
        buffer_.append(entries, static_cast<std::size_t>(end - entries));
        if (buffer_.size() >= flushSize) flush();
    };
    add(putEntry(putEntry(entries, catalogOffset_), fontOffset_));

    std::uint64_t at = firstPage_;
    std::size_t page = 0;
    std::size_t longPage = 0;
    for (std::size_t i = 0; i < leaves_.size(); ++i) {
        const Node& leaf = leaves_[i];
        char* out = putEntry(entries, nodeOffsets_[i]);
        for (std::uint32_t k = 0; k < leaf.pages; ++k, ++page) {
            const std::uint32_t contents = leaf.firstKid + 2 * k - 1;
            const std::uint64_t length = drawings_[page] < longDrawing ? drawings_[page] : longDrawings_[longPage++];
            out = putEntry(out, at);
            at += contentsHeadSize(contents, length) + length + contentsTail.size();
            out = putEntry(out, at);
            at += pageObjectSize(contents + 1, leaf.object, contents);
        }
        add(out);
    }
    for (std::size_t i = leaves_.size(); i < nodeOffsets_.size(); ++i) add(putEntry(entries, nodeOffsets_[i]));
}

// A leaf (no kid nodes below) has pages for kids, every second object
// from its first page; a node above has the kid nodes from the index firstKid.
void PdfDocument::writeNode(const Node& node, std::uint32_t parent, std::span<const Node> kidNodes) {
    appendObjectHead(buffer_, node.object);
    buffer_ += "<< /Type /Pages";
    if (parent != 0) {
        buffer_ += " /Parent ";
        appendReference(buffer_, parent);
    }
    buffer_ += " /Kids [";
    constexpr std::string_view reference = " 0 R";
    char kids[pagesPerNode * (1 + mostObjectDigits + reference.size())];
    char* out = kids;
    for (std::uint32_t k = 0; k < node.kids; ++k) {
        if (k > 0) *out++ = ' ';
        out = putNumber(out, kidNodes.empty() ? node.firstKid + 2 * k : kidNodes[node.firstKid + k].object);
        out = putText(out, reference);
    }
    buffer_.append(kids, static_cast<std::size_t>(out - kids));
    buffer_ += "] /Count ";
    appendNumber(buffer_, node.pages);
    buffer_ += " >>\nendobj\n";
}

void PdfDocument::flush() {
    if (buffer_.empty()) return;
    sink_(buffer_);
    flushed_ += buffer_.size();
    buffer_.clear();
}

}  // namespace veldris
