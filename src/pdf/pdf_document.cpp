#include "pdf/pdf_document.h"

#include <algorithm>
#include <array>
#include <cstdio>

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

void appendNumber(std::string& out, std::uint64_t n) {
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(n));
    out.append(digits, static_cast<std::size_t>(length));
}

void appendReference(std::string& out, std::uint32_t object) {
    appendNumber(out, object);
    out += " 0 R";
}

// The line as a string operand of the text operators.
void appendString(std::string& out, std::string_view line) {
    out += '(';
    for (const char c : line) {
        const unsigned char drawn = winAnsiTable[static_cast<unsigned char>(c)];
        if (drawn == '(' || drawn == ')' || drawn == '\\') out += '\\';
        out += static_cast<char>(drawn);
    }
    out += ')';
}

}  // namespace

unsigned char winAnsiByte(unsigned char cp437Byte) { return winAnsiTable[cp437Byte]; }

PdfDocument::PdfDocument(Sink sink) : sink_(std::move(sink)), offsets_(fontObject + 1, 0) {
    // The comment of bytes above 127 tells transfer programs that the file is binary.
    buffer_ += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    beginObject(fontObject);
    buffer_ += "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>\nendobj\n";
    flush();
}

void PdfDocument::addPage(std::span<const Text> lines) {
    if (leaves_.empty() || leaves_.back().pages == pagesPerNode) {
        const std::uint32_t leaf = reserveObject();
        leaves_.push_back({leaf, 0, leaf + 2, 0});
    }
    Node& leaf = leaves_.back();
    const std::uint32_t contents = reserveObject();
    const std::uint32_t page = reserveObject();
    leaf.pages += 1;
    leaf.kids += 1;

    // Each line moves down one line, then draws: the start is one line
    // above the first.
    content_.clear();
    content_ += "BT\n/F1 ";
    appendNumber(content_, pdfLayout::fontSize);
    content_ += " Tf\n";
    appendNumber(content_, pdfLayout::lineHeight);
    content_ += " TL\n";
    appendNumber(content_, pdfLayout::left);
    content_ += ' ';
    appendNumber(content_, pdfLayout::firstBaseline + pdfLayout::lineHeight);
    content_ += " Td\n";
    for (const Text& line : lines) {
        appendString(content_, line);
        content_ += " '\n";
    }
    content_ += "ET";

    beginObject(contents);
    buffer_ += "<< /Length ";
    appendNumber(buffer_, content_.size());
    buffer_ += " >>\nstream\n";
    buffer_ += content_;
    buffer_ += "\nendstream\nendobj\n";

    beginObject(page);
    buffer_ += "<< /Type /Page /Parent ";
    appendReference(buffer_, leaf.object);
    buffer_ += " /MediaBox [0 0 ";
    appendNumber(buffer_, pdfLayout::sheetWidth);
    buffer_ += ' ';
    appendNumber(buffer_, pdfLayout::sheetHeight);
    buffer_ += "] /Resources << /Font << /F1 ";
    appendReference(buffer_, fontObject);
    buffer_ += " >> >> /Contents ";
    appendReference(buffer_, contents);
    buffer_ += " >>\nendobj\n";
    flush();
}

void PdfDocument::finish() {
    // The tree from the leaves up: each level's nodes get their numbers
    // before the level below is written, which names them as parents.
    std::vector<Node> level = leaves_;
    if (level.empty()) level.push_back({reserveObject(), 0, 0, 0});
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

    beginObject(catalogObject);
    buffer_ += "<< /Type /Catalog /Pages ";
    appendReference(buffer_, root);
    buffer_ += " >>\nendobj\n";

    const std::uint64_t xref = flushed_ + buffer_.size();
    buffer_ += "xref\n0 ";
    appendNumber(buffer_, offsets_.size());
    buffer_ += "\n0000000000 65535 f \n";
    for (std::size_t object = 1; object < offsets_.size(); ++object) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", static_cast<unsigned long long>(offsets_[object]));
        buffer_ += entry;
        if (buffer_.size() >= flushSize) flush();
    }
    buffer_ += "trailer\n<< /Size ";
    appendNumber(buffer_, offsets_.size());
    buffer_ += " /Root ";
    appendReference(buffer_, catalogObject);
    buffer_ += " >>\nstartxref\n";
    appendNumber(buffer_, xref);
    buffer_ += "\n%%EOF\n";
    flush();
}

std::uint32_t PdfDocument::reserveObject() {
    offsets_.push_back(0);
    return static_cast<std::uint32_t>(offsets_.size() - 1);
}

void PdfDocument::beginObject(std::uint32_t object) {
    offsets_[object] = flushed_ + buffer_.size();
    appendNumber(buffer_, object);
    buffer_ += " 0 obj\n";
}

// A leaf (no kid nodes below) has pages for kids, every second object
// from its first page; a node above has the kid nodes from the index firstKid.
void PdfDocument::writeNode(const Node& node, std::uint32_t parent, std::span<const Node> kidNodes) {
    beginObject(node.object);
    buffer_ += "<< /Type /Pages";
    if (parent != 0) {
        buffer_ += " /Parent ";
        appendReference(buffer_, parent);
    }
    buffer_ += " /Kids [";
    for (std::uint32_t k = 0; k < node.kids; ++k) {
        if (k > 0) buffer_ += ' ';
        appendReference(buffer_, kidNodes.empty() ? node.firstKid + 2 * k : kidNodes[node.firstKid + k].object);
    }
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
