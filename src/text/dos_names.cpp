#include "text/dos_names.h"

namespace veldris {

namespace {

// A CP437 byte in upper case; every byte without an upper-case form is
// returned unchanged.
unsigned char upperCaseByte(unsigned char byte) {
    if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 'a' + 'A');
    switch (byte) {
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0x84: return 0x8E;  // ä
    case 0x86: return 0x8F;  // å
    case 0x87: return 0x80;  // ç
    case 0x91: return 0x92;  // æ
    case 0x94: return 0x99;  // ö
    case 0xA4: return 0xA5;  // ñ
    default: return byte;
    }
}

// The split of a name at its last "."; a leading dot does not count.
struct NameParts {
    std::string_view base;
    std::string_view extension;
    bool hasDot;
};

NameParts splitName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {name, {}, false};
    return {name.substr(0, dot), name.substr(dot + 1), true};
}

// "*" any run, "?" any one character or none at the end of the part.
bool matchesPart(std::string_view s, std::string_view p) {
    std::size_t i = 0, j = 0;
    std::size_t starJ = std::string_view::npos, starI = 0;
    while (i < s.size()) {
        if (j < p.size() && p[j] == '*') {
            starJ = j++;
            starI = i;
        } else if (j < p.size() && (p[j] == '?' || upperCaseByte(static_cast<unsigned char>(p[j])) ==
                                                       upperCaseByte(static_cast<unsigned char>(s[i])))) {
            ++i;
            ++j;
        } else if (starJ != std::string_view::npos) {
            j = starJ + 1;
            i = ++starI;
        } else {
            return false;
        }
    }
    while (j < p.size() && (p[j] == '*' || p[j] == '?')) ++j;
    return j == p.size();
}

Text padded(std::string_view s, std::size_t width) {
    Text out(s);
    out.resize(width, ' ');
    return out;
}

// A part cut to `width` characters, its last one replaced by "~".
Text cut(std::string_view s, std::size_t width) {
    if (s.size() <= width) return Text(s);
    return Text(s.substr(0, width - 1)) + "~";
}

}  // namespace

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperCaseByte(static_cast<unsigned char>(a[i])) != upperCaseByte(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool matchesWildcard(std::string_view name, std::string_view pattern) {
    const std::size_t dot = pattern.rfind('.');
    if (dot == std::string_view::npos) return matchesPart(name, pattern);
    const NameParts parts = splitName(name);
    return matchesPart(parts.base, pattern.substr(0, dot)) && matchesPart(parts.extension, pattern.substr(dot + 1));
}

Text listingCell(std::string_view name, bool isDirectory) {
    const NameParts parts = splitName(name);
    Text cell = padded(cut(parts.base, 8), 8);
    if (parts.hasDot) {
        cell += '.';
        cell += padded(cut(parts.extension, 3), 3);
    } else {
        cell.append(4, ' ');
    }
    cell += isDirectory ? "<DIR> " : "      ";
    return cell;
}

}  // namespace veldris
