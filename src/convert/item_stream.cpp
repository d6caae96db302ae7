#include "convert/item_stream.h"

#include "text/error.h"
#include "text/numbers.h"

namespace veldris {

namespace {

constexpr int endOfFile = -1;
constexpr int ctrlZ = 0x1A;
constexpr int tab = '\t';
constexpr int lineFeed = '\n';
constexpr int carriageReturn = '\r';
constexpr int quote = '"';
constexpr std::size_t maxNumberItem = 255;

void skipBlanks(InputFile& f) {
    while (f.peek() == ' ') f.skip();
}

// Raises 62 when no item starts here (only blanks up to the end of the
// file, or 0x1A); the blanks passed over are no part of any item.
void startItem(InputFile& f) {
    skipBlanks(f);
    const int c = f.peek();
    if (c == endOfFile || c == ctrlZ) raiseError(err::inputPastEnd);
}

// After an item that ended at a comma, CR, blank, closing quote or its
// 255th byte: blanks, TABs, LFs and quotes are passed over, then one comma
// or one CR (with the LF behind it) ends the separator.
void terminatorStep(InputFile& f) {
    for (;;) {
        const int c = f.peek();
        if (c == ' ' || c == tab || c == lineFeed || c == quote) {
            f.skip();
        } else if (c == ',') {
            f.skip();
            return;
        } else if (c == carriageReturn) {
            f.skip();
            if (f.peek() == lineFeed) f.skip();
            return;
        } else {
            return;
        }
    }
}

// Adds bytes to a text item; past the longest text they are dropped. An
// overlong item is still consumed whole, so the next read starts behind it
// and memory stays bounded.
void append(Text& text, std::string_view bytes) {
    if (text.size() >= maxItemText) return;
    text.append(bytes.substr(0, maxItemText - text.size()));
}

// After a quoted line text: blanks, TABs and quotes are passed over, then
// one comma or one line end (CR LF, a lone CR or a lone LF) ends it.
void lineTerminatorStep(InputFile& f) {
    for (;;) {
        const int c = f.peek();
        if (c == ' ' || c == tab || c == quote) {
            f.skip();
        } else if (c == ',' || c == lineFeed) {
            f.skip();
            return;
        } else if (c == carriageReturn) {
            f.skip();
            if (f.peek() == lineFeed) f.skip();
            return;
        } else {
            return;
        }
    }
}

// The text up to the next double quote; the read position is left at that
// quote, or at the end of the file when none comes.
Text readUpToQuote(InputFile& f, std::size_t limit) {
    Text text;
    for (;;) {
        const std::string_view chunk = f.buffered();
        if (chunk.empty()) return text;  // no closing quote: the item ends with the file
        const std::size_t end = chunk.find('"');
        const std::string_view part = chunk.substr(0, end);
        if (text.size() < limit) text.append(part.substr(0, limit - text.size()));
        if (end != std::string_view::npos) {
            f.consume(end);
            return text;
        }
        f.consume(chunk.size());
    }
}

Text readQuoted(InputFile& f) {
    Text text = readUpToQuote(f, maxItemText);
    terminatorStep(f);  // from the closing quote on
    return text;
}

Text readPlain(InputFile& f) {
    Text text;
    for (;;) {
        const std::string_view chunk = f.buffered();
        if (chunk.empty()) return text;
        std::size_t i = 0;
        for (; i < chunk.size(); ++i) {
            const int c = static_cast<unsigned char>(chunk[i]);
            if (c == ',' || c == carriageReturn || c == ctrlZ || c == tab || c == lineFeed) break;
        }
        append(text, chunk.substr(0, i));
        f.consume(i);
        if (i == chunk.size()) continue;
        const int c = static_cast<unsigned char>(chunk[i]);
        if (c == tab || c == lineFeed) {
            f.skip();
            continue;
        }
        if (c != ctrlZ) terminatorStep(f);  // a 0x1A stays for the next read
        return text;
    }
}

}  // namespace

Text readTextItem(InputFile& file) {
    startItem(file);
    if (file.peek() == quote) {
        file.skip();
        return readQuoted(file);
    }
    return readPlain(file);
}

float readNumberItem(InputFile& file) {
    startItem(file);
    if (file.peek() == quote) {
        file.skip();
        const Text text = readUpToQuote(file, maxNumberItem);
        terminatorStep(file);
        return textToNumber(text);
    }
    Text text;
    for (;;) {
        const int c = file.peek();
        if (c == endOfFile || c == ctrlZ) break;
        if (c == ',' || c == ' ' || c == carriageReturn) {
            terminatorStep(file);
            break;
        }
        file.skip();
        if (c == tab || c == lineFeed) continue;
        text.push_back(static_cast<char>(c));
        if (text.size() == maxNumberItem) {
            terminatorStep(file);
            break;
        }
    }
    return textToNumber(text);
}

Text readLineText(InputFile& file) {
    startItem(file);
    if (file.peek() == quote) {
        file.skip();
        Text text = readUpToQuote(file, maxItemText);
        lineTerminatorStep(file);
        return text;
    }
    Text text;
    for (;;) {
        const std::string_view chunk = file.buffered();
        if (chunk.empty()) return text;
        std::size_t i = 0;
        for (; i < chunk.size(); ++i) {
            const int c = static_cast<unsigned char>(chunk[i]);
            if (c == carriageReturn || c == lineFeed || c == ctrlZ || c == tab) break;
        }
        append(text, chunk.substr(0, i));
        file.consume(i);
        if (i == chunk.size()) continue;
        const int c = static_cast<unsigned char>(chunk[i]);
        if (c == ctrlZ) return text;  // it stays for the next read
        file.skip();
        if (c == tab) continue;
        if (c == carriageReturn && file.peek() == lineFeed) file.skip();
        return text;
    }
}

}  // namespace veldris
