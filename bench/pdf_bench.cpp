// The PDF of a long log: time and peak memory to write it.
//
//     pdf_bench <contacts> <contacts per page> <file>
//
// Writes the PDF of that many contact lines, behind a page header on each
// page and with the total on the last, to <file> through stdio, and tells
// the time, the size, and the process's peak resident memory. Run it for
// a few sizes: with memory flat in the number of pages, the peak stays
// where it is while the time grows with the contacts.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "logwriter/log_text.h"
#include "pdf/pdf_document.h"

int main(int argc, char** argv) {
    using namespace veldris;
    if (argc != 4) {
        std::fprintf(stderr, "usage: pdf_bench <contacts> <contacts per page> <file>\n");
        return 2;
    }
    const long contacts = std::atol(argv[1]);
    const long perPage = std::atol(argv[2]);
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out || contacts < 1 || perPage < 1) {
        std::perror(argv[3]);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    std::uint64_t bytes = 0;
    PdfDocument document([&](std::string_view b) {
        if (std::fwrite(b.data(), 1, b.size(), out) != b.size()) std::exit(1);
        bytes += b.size();
    });
    QsoRecord qso;
    qso.date = "19960203";
    qso.time = "1403";
    qso.call = "QQ9YHI/P";
    qso.reportSent = qso.reportReceived = 59;
    qso.locator = "JO40VH";
    std::vector<Text> page;
    const auto addPage = [&] {
        for (const Text& pageLine : page) document.addLine({}, pageLine);
        document.endPage();
    };
    Text line;
    float totalKm = 0;
    long pageNumber = 0;
    for (long i = 0; i < contacts; ++i) {
        if (i % perPage == 0) {
            if (!page.empty()) addPage();
            page.clear();
            ++pageNumber;
            page.push_back("Rufzeichen: QQ4RTV/P                Locator: JO50JP   Wertungsgruppe:  3");
            page.push_back("                                                      QRG: 432 MHz");
            page.push_back("Seite     : " + std::to_string(pageNumber) + "                       UKW-Kontest M\x84rz");
            page.push_back(Text(72, ' '));
            page.push_back("           |  Zeit |              | RST u. QSO Nummer |         | Punkte");
            page.push_back("Datum      |  utc  | Rufzeichen   | gegeben | erhalt. | WW Loc. |    km ");
            page.push_back(Text(72, '-'));
        }
        qso.serialSent = static_cast<float>(i % 1000);
        qso.serialReceived = static_cast<float>((i * 7) % 1000);
        qso.km = static_cast<float>((i * 37) % 900);
        totalKm += qso.km;
        formatQsoLine(qso, line);
        page.push_back(line);
    }
    page.push_back(totalLine(totalKm));
    addPage();
    document.finish();
    if (std::fclose(out) != 0) return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld contacts, %ld pages, %llu bytes: %.3f s, peak resident %ld KiB\n", contacts, pageNumber,
                static_cast<unsigned long long>(bytes), seconds, usage.ru_maxrss);
    return 0;
}
