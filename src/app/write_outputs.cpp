#include "app/write_outputs.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "edi/edi_file.h"
#include "logwriter/club_log.h"
#include "logwriter/club_log_file.h"
#include "logwriter/log_text.h"
#include "logwriter/screen_echo.h"
#include "pdf/pdf_log_file.h"
#include "records/record_reader.h"

namespace veldris {

namespace {

// One pass over the contacts, giving their number. A contact whose line
// the reader holds goes to the outputs as it lies (`asHeld`, only with
// `held`); it is read as a record only where an output does not take it
// so, and then goes as a record (`asRecord`) to that output and those
// behind it.
template <class AsHeld, class AsRecord>
long long eachContact(RecordReader& reader, std::span<RecordOutput* const> outputs, bool held, AsHeld asHeld,
                      AsRecord asRecord) {
    long long contacts = 0;
    for (;; ++contacts) {
        std::size_t taken = 0;
        if (const HeldContact* contact = held ? reader.heldContact() : nullptr) {
            while (taken < outputs.size() && asHeld(*outputs[taken], *contact)) ++taken;
            if (taken == outputs.size()) {
                reader.passHeldContact();
                continue;
            }
        }
        const QsoRecord* qso = reader.readQsoRecord();
        if (qso == nullptr) return contacts;
        for (RecordOutput* out : outputs.subspan(taken)) asRecord(*out, *qso);
    }
}

}  // namespace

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
    std::vector<RecordOutput*> surveying;
    std::ranges::copy_if(outputs, std::back_inserter(surveying),
                         [](const RecordOutput* out) { return out->surveysFirst(); });
    // The pass before the outputs begin, for those that survey first.
    LogHeader header;
    long long contacts = 0;
    if (!surveying.empty()) {
        header = reader.readLogHeader();
        contacts = eachContact(
            reader, surveying, true, [](RecordOutput& out, const HeldContact& c) { return out.surveyHeld(c); },
            [](RecordOutput& out, const QsoRecord& qso) { out.survey(qso); });
    }
    // The pass of the outputs that did not write their contacts in the survey.
    std::vector<RecordOutput*> writing;
    std::ranges::copy_if(outputs, std::back_inserter(writing),
                         [](const RecordOutput* out) { return !out->wroteInSurvey(); });
    if (!writing.empty()) {
        if (!surveying.empty()) reader.rewind();
        header = reader.readLogHeader();
    }
    for (RecordOutput* out : outputs) out->begin(header);
    if (!writing.empty()) {
        // Held contacts only where every output takes them.
        const bool held =
            std::ranges::all_of(writing, [](const RecordOutput* out) { return out->takesHeldContacts(); });
        contacts = eachContact(
            reader, writing, held, [](RecordOutput& out, const HeldContact& c) { return out.contactHeld(c); },
            [](RecordOutput& out, const QsoRecord& qso) { out.contact(qso); });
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
