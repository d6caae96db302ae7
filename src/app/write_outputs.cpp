#include "app/write_outputs.h"

#include <algorithm>

#include "edi/edi_file.h"
#include "logwriter/club_log.h"
#include "logwriter/club_log_file.h"
#include "logwriter/screen_echo.h"
#include "pdf/pdf_log_file.h"
#include "records/record_reader.h"

namespace veldris {

void writeOutputs(Program& p, std::span<RecordOutput* const> outputs) {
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
    while (const QsoRecord* qso = reader.readQsoRecord())
        for (RecordOutput* out : outputs) out->contact(*qso);
    for (RecordOutput* out : outputs) out->end();
    for (RecordOutput* out : outputs) out->close();
    reader.close();
}

void writeClubLog(Program& p) {
    ClubLogFile file(p);
    ScreenEcho echo(p);
    ClubLog log(p.state.settings, {&file, &echo});
    RecordOutput* const outputs[] = {&log};
    writeOutputs(p, outputs);
}

void writePlannedOutputs(Program& p, const RunPlan& plan, const EdiHeaderValues& station) {
    switch (plan.output) {
        case OutputKind::ClubLog: writeClubLog(p); return;
        case OutputKind::Edi: {
            EdiFile edi(p, station);
            RecordOutput* const outputs[] = {&edi};
            writeOutputs(p, outputs);
            return;
        }
        case OutputKind::Pdf: {
            PdfLogFile pdf(p);
            ScreenEcho echo(p);
            ClubLog log(p.state.settings, {&pdf, &echo});
            RecordOutput* const outputs[] = {&log};
            writeOutputs(p, outputs);
            return;
        }
    }
}

}  // namespace veldris
