/*
 * Turns the operator's text of key=value lines into header values held by key index, as CP437. The
 * encoding is settled once over all the bytes, before the first line is split off, and each value
 * is then converted or taken as it stands. A line that cannot be used throws a StationFileError
 * with its number, so no partial result comes back. A character that CP437 lacks costs only a
 * notice, and parsing goes on.
 */
#include "edi/station_file.h"

#include <string>

namespace veldris {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Whether the bytes are UTF-8 throughout, and whether any is beyond ASCII.
struct Utf8Look {
    bool valid = true;
    bool beyondAscii = false;
};

// Stops at the first invalid byte, so beyondAscii then speaks only for the text before it.
Utf8Look lookAtUtf8(std::string_view s) {
    Utf8Look look;
    for (std::size_t i = 0; i < s.size();) {
        const cp437::Decoded d = cp437::decodeUtf8(s.substr(i));
        if (!d.valid) return {false, look.beyondAscii};
        if (d.length > 1) look.beyondAscii = true;
        i += d.length;
    }
    return look;
}

// A UTF-8 line as CP437; a character that code page 437 lacks as "?".
// Nothing when the line is not UTF-8.
std::optional<Text> cp437OfUtf8(std::string_view s, bool& replaced) {
    Text out;
    for (std::size_t i = 0; i < s.size();) {
        const cp437::Decoded d = cp437::decodeUtf8(s.substr(i));
        if (!d.valid) return std::nullopt;
        const auto b = cp437::byteFor(d.codePoint);
        if (b) {
            out += static_cast<char>(*b);
        } else {
            out += '?';
            // Set here but not cleared anywhere in the function, so the caller must start it at
            // false.
            replaced = true;
        }
        i += d.length;
    }
    return out;
}

// The next line of `rest` without its line end, taken off `rest`.
std::string_view nextLine(std::string_view& rest) {
    std::size_t end = 0;
    while (end < rest.size() && rest[end] != '\r' && rest[end] != '\n') ++end;
    const std::string_view line = rest.substr(0, end);
    // CR LF, a lone CR and a lone LF each end one line: "a\r\n\nb" gives "a", an empty line and
    // "b".
    if (end < rest.size() && rest[end] == '\r') ++end;
    if (end < rest.size() && rest[end] == '\n') ++end;
    rest.remove_prefix(end);
    return line;
}

}  // namespace

Text stationFileMessage(const StationFileError& error, std::string_view fileName) {
    return Text("Stationsdatei "_cp) + Text(fileName) + ", Zeile " + std::to_string(error.line) + ": " + error.reason +
           "!";
}

StationFile parseStationFile(std::string_view bytes) {
    const bool marked = bytes.starts_with(byteOrderMark);
    if (marked) bytes.remove_prefix(byteOrderMark.size());
    const Utf8Look look = lookAtUtf8(bytes);
    // Without the mark, one byte that is not UTF-8, even in a # line, makes the whole text CP437.
    // A lone 0x81 is such a byte, and is ü there.
    const bool utf8 = marked || (look.valid && look.beyondAscii);

    StationFile file;
    std::string_view rest = bytes;
    // Blank and # lines are counted too, so the number in an error matches the line in the text.
    for (int number = 1; !rest.empty(); ++number) {
        const std::string_view raw = nextLine(rest);
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;

        // The first "=" splits the line, so "PClub=a=b" gives the value "a=b".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            throw StationFileError{number, Text("kein Schlüssel=Wert"_cp)};
        const std::string_view keyText = trimmed(line.substr(0, equals));
        const std::optional<std::size_t> key = ediHeaderKeyIndex(keyText);
        if (!key) {
            // The key as typed may be anything; it is shown as ASCII.
            Text shown;
            toEdiAscii(keyText, shown);
            throw StationFileError{number, Text("unbekannter Schlüssel "_cp) + shown};
        }
        // "PClub=" stores an empty value, which still counts as given: a later "pclub=x" stops
        // here.
        if (file.values[*key]) throw StationFileError{number, Text(ediHeaderKeys[*key]) + Text(" steht zweimal"_cp)};

        // Trimming comes before the check, so tabs around a value pass while one inside it is
        // refused.
        const std::string_view valueText = trimmed(line.substr(equals + 1));
        for (const char c : valueText) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 32 || b == 127) throw StationFileError{number, Text("Steuerzeichen im Wert"_cp)};
        }
        Text value;
        if (utf8) {
            bool replaced = false;
            std::optional<Text> converted = cp437OfUtf8(valueText, replaced);
            // Reached only when the text carries the mark; unmarked text counts as UTF-8 only once
            // all of it has proved valid.
            if (!converted) throw StationFileError{number, Text("kein gültiges UTF-8"_cp)};
            if (replaced)
                file.notices.push_back(Text("Hinweis: Stationsdatei, "_cp) + Text(ediHeaderKeys[*key]) +
                                       Text(" enthält Zeichen außerhalb von Codepage 437, als ?"_cp));
            value = std::move(*converted);
        } else {
            value = Text(valueText);
        }
        file.values[*key] = std::move(value);
    }
    return file;
}

}  // namespace veldris
