// Fuzz target: the whole conversion, from arbitrary contest data file bytes
// to the club log, on a screen model. The first byte chooses the log
// options. Both stages must finish, the log must be whole CR LF lines, and
// every line of tmp.$$$ must read back as exactly the items of its record,
// so that nothing shifts; unless a line of the data is damaged: then the
// run stops with a message naming the line, and no log is there.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/write_outputs.h"
#include "control/program.h"
#include "control/record_layout.h"
#include "convert/field_splitter.h"
#include "convert/item_stream.h"
#include "records/band.h"
#include "platform/console/key_source.h"
#include "platform/console/screen_model.h"

namespace {

const std::filesystem::path& workDir() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "veldris-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

// Whether the line (without its line end) holds exactly the items of its
// record, each read with its kind.
bool holdsItsRecord(const std::string& line, veldris::RecordKind kind) {
    using namespace veldris;
    const int fd = memfd_create("line", 0);
    if (fd < 0) std::abort();
    const std::string bytes = line + "\r\n";
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    lseek(fd, 0, SEEK_SET);
    bool exact = true;
    {
        InputFile file(fd);
        try {
            for (int k = 1; k <= fieldCount(kind); ++k) {
                if (isNumberItem(kind, k))
                    readNumberItem(file);
                else
                    readTextItem(file);
            }
        } catch (const Error&) {
            exact = false;  // an item missing
        }
        try {
            readTextItem(file);
            exact = false;  // an item more
        } catch (const Error&) {
        }
    }
    close(fd);
    return exact;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace veldris;
    if (size == 0) return 0;
    const std::filesystem::path dir = workDir();
    {
        std::ofstream source(dir / "IN.DAT", std::ios::binary | std::ios::trunc);
        source.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    ScreenModel screen;
    ScriptedKeys keys;
    Console console(screen, keys);
    FileTable files(dir.string());
    Program p(console, files);
    p.state.names.sourceFile = "IN.DAT";
    p.state.names.targetFile = "OUT.LOG";
    p.state.settings.scoringGroup = 1 + data[0] % 20;
    p.state.settings.bandText = bandTextFor(p.state.settings.scoringGroup);
    p.state.settings.qsosPerPage = static_cast<float>(5 + data[0] % 56);
    p.state.settings.formFeed = (data[0] & 0x40) != 0;
    p.state.settings.leftMargin = data[0] >> 5;
    std::filesystem::remove(dir / "OUT.LOG");
    try {
        splitDataFile(p);
        writeClubLog(p);
    } catch (const ProgramStop& stop) {
        // Only a damaged line may stop the conversion, and it leaves no log.
        files.closeAll();
        if (stop.exitStatus != exitStatus::errorStop) std::abort();
        if (screen.dump().find("Formatfehler: Datei IN.DAT, Zeile ") == std::string::npos) std::abort();
        if (std::filesystem::exists(dir / "OUT.LOG")) std::abort();
        return 0;
    }
    files.closeAll();
    std::ifstream in(dir / "OUT.LOG", std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (log.size() < 2 || log.compare(log.size() - 2, 2, "\r\n") != 0) std::abort();
    if (log.find(" km\r\n") == std::string::npos) std::abort();
    std::ifstream tmp(dir / "tmp.$$$", std::ios::binary);
    const std::string records{std::istreambuf_iterator<char>(tmp), std::istreambuf_iterator<char>()};
    long number = 0;
    for (std::size_t start = 0; start < records.size();) {
        const std::size_t end = records.find("\r\n", start);
        if (end == std::string::npos) std::abort();
        if (!holdsItsRecord(records.substr(start, end - start), recordKindOfLine(++number))) std::abort();
        start = end + 2;
    }
    return 0;
}
