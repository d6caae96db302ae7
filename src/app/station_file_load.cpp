// The station file of an EDI log, read whole before the conversion: its
// faults end the run as names that cannot be used do, before anything is
// written.
#include "app/main_sequence.h"
#include "control/run_files.h"
#include "edi/station_file.h"

namespace veldris {

namespace {

[[noreturn]] void endWithUsageError(Program& p, const Text& message) {
    p.passOnStopMessage(message);
    p.console.printText(message);
    p.endOfRun(exitStatus::usageError);
}

}  // namespace

EdiHeaderValues loadStationFile(Program& p, const RunPlan& plan) {
    if (plan.output != OutputKind::Edi || plan.stationFile.empty()) return {};
    Text bytes;
    try {
        p.files.openInput(fileNumber::station, plan.stationFile);
        InputFile& in = p.files.input(fileNumber::station);
        for (std::string_view part = in.buffered(); !part.empty(); part = in.buffered()) {
            bytes += part;
            in.consume(part.size());
        }
        p.files.closeFile(fileNumber::station);
    } catch (const Error&) {
        endWithUsageError(p, Text("Stationsdatei "_cp) + plan.stationFile + Text(" nicht lesbar!"_cp));
    }
    try {
        StationFile station = parseStationFile(bytes);
        for (const Text& notice : station.notices) p.notice(notice);
        return station.values;
    } catch (const StationFileError& e) {
        endWithUsageError(p, stationFileMessage(e, plan.stationFile));
    }
}

}  // namespace veldris
