#include "app/write_outputs.h"

#include <algorithm>
#include <string>

#include "edi/edi_file.h"
#include "logwriter/club_log.h"
#include "logwriter/club_log_file.h"
#include "logwriter/log_text.h"
#include "logwriter/screen_echo.h"
#include "pdf/pdf_log_file.h"
#include "records/record_reader.h"

namespace veldris {

long long writeOutputs(Program& p, std::span<RecordOutput* const> outputs) {
    Console& console = p.console;
    console.clearScreen();
    console.printText("Logbuch "_cp);
    console.printText(p.state.names.targetFile);
    console.printText(" wird jetzt geschrieben, pse QRX!"_cp);
    console.newLine();
    console.newLine();
    for (RecordOutput* out : outputs) out->open();
    RecordReader reader(p);
    if (std::ranges::any_of(outputs, [](const RecordOutput* out) { return out->surveysFirst(); })) {
        reader.readLogHeader();
        while (const QsoRecord* qso = reader.readQsoRecord())
            for (RecordOutput* out : outputs)
                if (out->surveysFirst()) out->survey(*qso);
        reader.rewind();
    }
    const LogHeader header = reader.readLogHeader();
    for (RecordOutput* out : outputs) out->begin(header);
    long long contacts = 0;
    while (const QsoRecord* qso = reader.readQsoRecord()) {
        ++contacts;
        for (RecordOutput* out : outputs) out->contact(*qso);
    }
    for (RecordOutput* out : outputs) out->end();
    for (RecordOutput* out : outputs) out->close();
    reader.close();
    return contacts;
}

namespace {

// The club log into `sink`, echoed on the screen unless nobody sees it.
Text writeClubLogTo(Program& p, ClubLogSink& sink, bool echoed) {
    ScreenEcho echo(p);
    ClubLog log = echoed ? ClubLog(p.state.settings, {&sink, &echo}) : ClubLog(p.state.settings, {&sink});
    RecordOutput* const outputs[] = {&log};
    const long long contacts = writeOutputs(p, outputs);
    // The km as the total line of the log shows them.
    Text km = totalLine(log.totalKm());
    km.erase(0, km.find_first_not_of(' ', km.find(':') + 1));
    return p.state.names.targetFile + ": " + std::to_string(contacts) + " QSO, " + std::to_string(log.pages()) +
           (log.pages() == 1 ? Text(" Seite, ") : Text(" Seiten, ")) + km;
}

}  // namespace

void writeClubLog(Program& p) {
    ClubLogFile file(p);
    writeClubLogTo(p, file, true);
}

Text writePlannedOutputs(Program& p, const RunPlan& plan, const EdiHeaderValues& station) {
    // A batch run paints no screen: its echo would be work for nobody.
    const bool echoed = !plan.batch();
    switch (plan.output) {
        case OutputKind::ClubLog: {
            ClubLogFile file(p);
            return writeClubLogTo(p, file, echoed);
        }
        case OutputKind::Pdf: {
            PdfLogFile pdf(p);
            return writeClubLogTo(p, pdf, echoed);
        }
        case OutputKind::Edi: break;
    }
    EdiFile edi(p, station);
    RecordOutput* const outputs[] = {&edi};
    const long long contacts = writeOutputs(p, outputs);
    return p.state.names.targetFile + ": " + std::to_string(contacts) + " QSO, " +
           std::to_string(edi.summary().points) + " km";
}

}  // namespace veldris
