// Fuzz target: the whole conversion, from arbitrary contest data file bytes
// to the club log, on a screen model. The first byte chooses the log
// options. Both stages must finish, and the log must be whole CR LF lines,
// unless a line of the data cannot be trusted: then the run stops with its
// message and no log is there.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "control/program.h"
#include "convert/field_splitter.h"
#include "app/write_outputs.h"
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
        if (screen.dump().find("Formatfehler: Datei IN.DAT hat ") == std::string::npos) std::abort();
        if (std::filesystem::exists(dir / "OUT.LOG")) std::abort();
        return 0;
    }
    files.closeAll();
    std::ifstream in(dir / "OUT.LOG", std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (log.size() < 2 || log.compare(log.size() - 2, 2, "\r\n") != 0) std::abort();
    if (log.find(" km\r\n") == std::string::npos) std::abort();
    return 0;
}
