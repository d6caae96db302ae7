/*
 * Checks how the bytes of a station file become header values, notices or an error. Each test
 * hands literal bytes to parseStationFile and reads the result through valueOf and givenCount.
 * Usable input fills one optional per header key, and a character that CP437 lacks adds a notice.
 * A line that cannot be used throws StationFileError, which carries the line number and the reason
 * that stationFileMessage puts into its sentence.
 */
#include "edi/station_file.h"

#include <gtest/gtest.h>

namespace veldris {
namespace {

// The key must be one that ediHeaderKeyIndex knows, since its result is dereferenced unchecked.
// The reference points into the file or to the static text, so the file has to outlive it. The
// marker text keeps a key never given apart from one given empty.
const Text& valueOf(const StationFile& file, std::string_view key) {
    static const Text none = "<not given>";
    const std::optional<Text>& value = file.values[*ediHeaderKeyIndex(key)];
    return value ? *value : none;
}

std::size_t givenCount(const StationFile& file) {
    std::size_t count = 0;
    for (const auto& value : file.values) count += value ? 1 : 0;
    return count;
}

TEST(StationFile, KeysValuesCommentsAndLineEnds) {
    const StationFile file = parseStationFile(
        "# Station am Bergrand\r\n"
        "RName=Erika Mustermann\r\n"
        "\r\n"
        "  rcall = QQ4RTV \n"                 // any case, blanks around
        "\t# eingerückter Kommentar\r"
        "SAntH=10;512\r"                     // a lone CR ends a line too
        "STXEq=\n"                           // given, and empty
        "PAdr1=Am Hang = oben\n"             // the first "=" ends the key
        "RHBBS=erika@example.org");          // no line end
    EXPECT_EQ(valueOf(file, "RName"), "Erika Mustermann");
    EXPECT_EQ(valueOf(file, "RCall"), "QQ4RTV");
    EXPECT_EQ(valueOf(file, "SAntH"), "10;512");
    EXPECT_EQ(valueOf(file, "STXEq"), "");
    EXPECT_EQ(valueOf(file, "PAdr1"), "Am Hang = oben");
    EXPECT_EQ(valueOf(file, "RHBBS"), "erika@example.org");
    // STXEq counts although its value is empty; the comments and the blank line add nothing.
    EXPECT_EQ(givenCount(file), 6u);
    EXPECT_TRUE(file.notices.empty());
    EXPECT_EQ(givenCount(parseStationFile("")), 0u);
}

TEST(StationFile, Utf8AndCp437GiveTheSameText) {
    struct Row {
        std::string_view bytes;
        const char* what;
    };
    const Row rows[] = {
        {"RCity=M\x81nchen\r\nRName=J\x94rg Wei\xE1\r\n", "CP437"},
        {"RCity=M\xC3\xBCnchen\r\nRName=J\xC3\xB6rg Wei\xC3\x9F\r\n", "UTF-8"},
        {"\xEF\xBB\xBFRCity=M\xC3\xBCnchen\r\nRName=J\xC3\xB6rg Wei\xC3\x9F\r\n", "UTF-8 with mark"},
    };
    for (const Row& r : rows) {
        const StationFile file = parseStationFile(r.bytes);
        EXPECT_EQ(valueOf(file, "RCity"), "München"_cp) << r.what;
        EXPECT_EQ(valueOf(file, "RName"), "Jörg Weiß"_cp) << r.what;
        EXPECT_TRUE(file.notices.empty()) << r.what;
    }
    // ASCII alone, then a byte that is no UTF-8: the whole file is CP437.
    const StationFile mixed = parseStationFile("RName=Erika\nRCity=K\x94ln \xC3\n");
    // The byte C3 before a line end is an unfinished UTF-8 sequence, so it reads as the CP437
    // character ├, and 94 as ö.
    EXPECT_EQ(valueOf(mixed, "RCity"), "Köln ├"_cp);
}

TEST(StationFile, Utf8CharacterOutsideCp437IsAQuestionMarkWithANotice) {
    const StationFile file = parseStationFile("RName=Zo\xC3\xAB\nRCity=Kraków \xE2\x82\xAC\n");  // ë is in CP437
    EXPECT_EQ(valueOf(file, "RName"), "Zoë"_cp);
    EXPECT_EQ(valueOf(file, "RCity"), "Kraków ?"_cp);
    // Has to stop the test on failure, because the next line indexes the first notice.
    ASSERT_EQ(file.notices.size(), 1u);
    EXPECT_NE(file.notices[0].find("RCity"), Text::npos) << file.notices[0];
}

TEST(StationFile, LinesThatCannotBeUsedNameTheirLine) {
    struct Row {
        std::string_view bytes;
        int line;
        std::string_view reason;
    };
    const Row rows[] = {
        {"RName=Erika\r\nRName Erika\r\n", 2, "kein Schlüssel=Wert"_cp},
        {"# Kommentar\n\nRNmae=Erika\n", 3, "unbekannter Schlüssel RNmae"_cp},
        {"=Erika\n", 1, "unbekannter Schlüssel"_cp},
        {"REG1TEST=1\n", 1, "unbekannter Schlüssel REG1TEST"_cp},
        {"[Remarks]\n", 1, "kein Schlüssel=Wert"_cp},
        {"RName=Erika\nrname=Max\n", 2, "RName steht zweimal"},
        {"RName=Eri\tka\n", 1, "Steuerzeichen"},
        {"RName=Erika\x1A\n", 1, "Steuerzeichen"},
        {"\xEF\xBB\xBFRName=Erika\nRCity=K\x94ln\n", 2, "kein gültiges UTF-8"_cp},
        {"RName=Erika\r\n\r\n\n\rRC\x94ll=X\n", 5, "unbekannter Schlüssel RCoell"_cp},
    };
    for (const Row& r : rows) {
        try {
            parseStationFile(r.bytes);
            ADD_FAILURE() << r.reason << ": taken";
        } catch (const StationFileError& e) {
            EXPECT_EQ(e.line, r.line) << r.reason;
            // A row holds only a part of the reason, so the search is for a substring.
            EXPECT_NE(e.reason.find(r.reason), Text::npos) << e.reason;
            EXPECT_EQ(stationFileMessage(e, "qq4rtv.txt"),
                      "Stationsdatei qq4rtv.txt, Zeile " + std::to_string(r.line) + ": " + e.reason + "!");
        }
    }
}

}  // namespace
}  // namespace veldris
