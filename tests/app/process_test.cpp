// The real program as a Unix process among others: closed standard streams,
// command lines too long for a text, stop signals wherever the program
// waits, signals its caller ignores, a file-size limit, a transcript whose
// reader goes away, and Ctrl+C in a calling script.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "program_process.h"
#include "support/pty_screen.h"
#include "support/test_support.h"

namespace veldris::testing {
namespace {

namespace fs = std::filesystem;

// Help screen, scoring group 3, 35 per page, no form feed; the margin key
// is the last one, and the conversion starts with it.
const std::string keysBeforeMargin = "\r3\r35\rn";
const std::string marginKey = "0";
const std::string endLine = "Ende VELDRIS, (C) 2026 die VELDRIS-Entwickler";

std::string sampleLog() { return readFile(sourcePath("data/04029603.LOG")); }

// Everything in the pipe now, without waiting.
std::string drain(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, static_cast<std::size_t>(n));
    return all;
}

// What the kernel says the process waits in ("" when it does not tell).
std::string waitChannel(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    std::string channel;
    std::getline(in, channel);
    return channel == "0" ? "" : channel;
}

TEST(StandardStreams, AClosedOneIsOpenedOnNothing) {
    struct Row {
        std::string name;
        bool inputClosed;
        bool outputClosed;
        bool errorClosed;
        int status;
        bool logWritten;
    };
    const std::vector<Row> rows = {
        {"input closed: no keys, the first wait breaks off", true, false, false, 130, false},
        {"output closed: the run completes", false, true, false, 0, true},
        {"output and error closed", false, true, true, 0, true},
        {"all three closed", true, true, true, 130, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
        writeFile(dir / "keys.in", keysBeforeMargin + marginKey);
        const OpenFile keys(dir / "keys.in", O_RDONLY);
        const OpenFile transcript(dir / "run.txt", O_WRONLY | O_CREAT | O_TRUNC);
        ProcessOptions options(dir.path(), {"OB960204.DAT", "04029603.LOG"});
        options.input = row.inputClosed ? ProcessOptions::closed : keys.fd;
        options.output = row.outputClosed ? ProcessOptions::closed : transcript.fd;
        options.error = row.errorClosed ? ProcessOptions::closed : transcript.fd;
        ProgramProcess run(options);
        ASSERT_TRUE(run.waitEnd()) << "still running";
        EXPECT_EQ(run.endSignal(), 0);
        EXPECT_EQ(run.exitStatus(), row.status);
        if (row.logWritten) {
            EXPECT_EQ(readFile(dir / "04029603.LOG"), sampleLog());
        } else {
            EXPECT_FALSE(fs::exists(dir / "04029603.LOG"));
        }
        const std::string shown = readFile(dir / "run.txt");
        if (!row.outputClosed) {
            EXPECT_NE(shown.find("Bitte <CR> Taste"), std::string::npos) << shown;
            EXPECT_EQ(shown.find(endLine), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown, "") << "the standard error got something";
        }
    }
}

TEST(LongCommandLine, ANameTooLongForATextStopsWithAMessage) {
    struct Row {
        std::string name;
        std::vector<std::string> arguments;
    };
    std::vector<std::string> manyArguments;
    for (int i = 1; i <= 9000; ++i) manyArguments.push_back(std::to_string(i));
    const std::vector<Row> rows = {
        {"one argument of 40 000 bytes", {std::string(40000, 'A')}},
        {"a target name of 40 000 bytes", {"OB960204.DAT", std::string(40000, 'B')}},
        {"9 000 arguments", manyArguments},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
        std::vector<std::string> argv = {VELDRIS_BINARY};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
        PtyScreen pty(argv, PtyOptions{.workDir = dir.path().string(), .environment = {}});
        ASSERT_EQ(pty.waitExit(), 1) << pty.text();
        EXPECT_EQ(pty.endSignal(), 0);
        // The command text is refused before the console is set up: one line
        // on the standard error, and the terminal never left its mode.
        EXPECT_EQ(pty.output(), "veldris: Fehler 15: Text oder Name länger als 32750 Zeichen!\r\n");
        const termios mode = pty.mode();
        EXPECT_TRUE(mode.c_lflag & ICANON);
        EXPECT_TRUE(mode.c_lflag & ECHO);
        EXPECT_FALSE(fs::exists(dir / "tmp.$$$"));
    }
}

// Where the program may be busy or waiting when a stop signal comes, and how
// the test knows it is there.
enum class Reached {
    IntermediateCreated,  // tmp.$$$ exists: stage 1 reads the data file
    OutputFull,           // the transcript pipe has no room left
    WaitingForWriter,     // the open of a FIFO waits for its writer
};

struct StopPlace {
    std::string name;
    std::string source;
    std::function<void(const fs::path& dir)> prepare;
    Reached reached;
    int signal;
};

TEST(StopSignals, EndTheRunWhereverItWaits) {
    std::optional<OpenFile> fifoWriter;  // holds the FIFO open without writing
    const std::vector<StopPlace> places = {
        {"reading /dev/zero", "/dev/zero", [](const fs::path&) {}, Reached::IntermediateCreated, SIGTERM},
        {"reading a 3 GB file of NUL bytes", "NUL.DAT",
         [](const fs::path& dir) {
             writeFile(dir / "NUL.DAT", "");
             fs::resize_file(dir / "NUL.DAT", 3ull << 30);  // sparse: no disk space taken
         },
         Reached::IntermediateCreated, SIGINT},
        {"reading a FIFO that stalls", "STALL.DAT",
         [&](const fs::path& dir) {
             ASSERT_EQ(::mkfifo((dir / "STALL.DAT").c_str(), 0644), 0);
             fifoWriter.emplace(dir / "STALL.DAT", O_RDWR);
             const std::string header = contestData(0);
             ASSERT_EQ(::write(fifoWriter->fd, header.data(), header.size()), static_cast<ssize_t>(header.size()));
         },
         Reached::IntermediateCreated, SIGHUP},
        {"opening a FIFO nobody writes to", "NOBODY.DAT",
         [](const fs::path& dir) { ASSERT_EQ(::mkfifo((dir / "NOBODY.DAT").c_str(), 0644), 0); },
         Reached::WaitingForWriter, SIGTERM},
        {"writing to an output nobody reads", "BIG.DAT",
         [](const fs::path& dir) { writeFile(dir / "BIG.DAT", contestData(60000)); }, Reached::OutputFull, SIGTERM},
    };
    for (const StopPlace& place : places) {
        SCOPED_TRACE(place.name);
        TempDir dir;
        place.prepare(dir.path());
        Pipe keys;
        Pipe stalled;
        const OpenFile transcript(dir / "run.txt", O_WRONLY | O_CREAT | O_TRUNC);
        ProcessOptions options(dir.path(), {place.source, "X.LOG"});
        options.input = keys.read;
        options.output = place.reached == Reached::OutputFull ? stalled.write : transcript.fd;
        options.error = transcript.fd;
        ProgramProcess run(options);
        keys.send(keysBeforeMargin + marginKey);
        switch (place.reached) {
            case Reached::IntermediateCreated:
                ASSERT_TRUE(ProgramProcess::waitFor([&] { return fs::exists(dir / "tmp.$$$"); }));
                break;
            case Reached::OutputFull:
                ASSERT_TRUE(ProgramProcess::waitFor([&] {
                    pollfd p{stalled.write, POLLOUT, 0};  // our copy of the write end: no room left
                    return ::poll(&p, 1, 0) == 0;
                })) << "the output never filled up";
                break;
            case Reached::WaitingForWriter:
                // A kernel that does not tell leaves the test to the time.
                ProgramProcess::waitFor([&] { return waitChannel(run.pid()) == "wait_for_partner"; }, 2s);
                break;
        }
        std::this_thread::sleep_for(50ms);  // well inside the read, write or open
        ASSERT_TRUE(run.running()) << "the run ended before the signal";
        run.signal(place.signal);
        ASSERT_TRUE(run.waitEnd(10s)) << "the stop signal was not acted on";
        EXPECT_EQ(run.endSignal(), place.signal);
        EXPECT_EQ(readFile(dir / "run.txt").find(endLine), std::string::npos);
        // The stop took the usual way out: no log, nor any unfinished one.
        EXPECT_FALSE(fs::exists(dir / "X.LOG"));
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".veldris-")) << entry.path();
        fifoWriter.reset();
    }
}

TEST(IgnoredSignals, StayIgnored) {
    // nohup, `trap '' HUP` or a script's background job hand the program a
    // signal set to be ignored.
    for (const int signo : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signo));
        TempDir dir;
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
        Pipe keys;
        const OpenFile transcript(dir / "run.txt", O_WRONLY | O_CREAT | O_TRUNC);
        ProcessOptions options(dir.path(), {"OB960204.DAT", "04029603.LOG"});
        options.input = keys.read;
        options.output = transcript.fd;
        options.error = transcript.fd;
        options.ignoredSignals = {signo};
        ProgramProcess run(options);
        keys.send(keysBeforeMargin);
        ASSERT_TRUE(ProgramProcess::waitFor([&] { return readFile(dir / "run.txt").find("<CR>=0 ?") != std::string::npos; }));
        for (int i = 0; i < 3; ++i) run.signal(signo);
        std::this_thread::sleep_for(50ms);
        EXPECT_TRUE(run.running()) << "an ignored signal stopped the program";
        keys.send(marginKey);
        ASSERT_TRUE(run.waitEnd());
        EXPECT_EQ(run.endSignal(), 0);
        EXPECT_EQ(run.exitStatus(), 0);
        EXPECT_EQ(readFile(dir / "04029603.LOG"), sampleLog());
    }
}

TEST(FileSizeLimit, IsAWriteFailure) {
    // tmp.$$$ of the sample has 17 383 bytes, its log 25 551.
    struct Row {
        rlim_t limit;
        std::string message;
    };
    const std::vector<Row> rows = {
        {10000, "Schreibfehler: Datei tmp.$$$ ist nicht vollständig geschrieben!"},
        {20000, "Schreibfehler: Datei 04029603.LOG ist nicht vollständig geschrieben!"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.limit);
        TempDir dir;
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
        writeFile(dir / "keys.in", keysBeforeMargin + marginKey);
        const OpenFile keys(dir / "keys.in", O_RDONLY);
        Pipe output;  // a pipe, so that the limit does not touch the transcript
        ProcessOptions options(dir.path(), {"OB960204.DAT", "04029603.LOG"});
        options.input = keys.fd;
        options.output = output.write;
        options.error = output.write;
        options.fileSizeLimit = row.limit;
        ProgramProcess run(options);
        ASSERT_TRUE(run.waitEnd());
        EXPECT_EQ(run.endSignal(), 0) << strsignal(run.endSignal());
        EXPECT_EQ(run.exitStatus(), 1);
        const std::string shown = drain(output.read);
        EXPECT_NE(shown.find(row.message), std::string::npos) << shown;
        EXPECT_EQ(shown.find(endLine), std::string::npos);
    }
}

// An EDI file meets the limit while the survey writes its record lines
// (they are dropped, and the pass that writes them again meets it too) or
// when its header is put in front of them: either way the run stops on the
// write, and the earlier file stays with nothing left beside it. Calls of
// umlauts, two bytes each in the EDI file, make it larger than tmp.$$$.
TEST(FileSizeLimit, StopsAnEdiRunWhereverItsFileMeetsIt) {
    std::string data = readFile(sourcePath("data/OB960204.DAT"));
    data.resize(data.find("\r\n", data.find("\r\n") + 2) + 2);
    for (int n = 1; n <= 2500; ++n)
        data += "19960203;1400;QQ\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E\x8E;59;" + std::to_string(n) +
                ";59;1;SSB;JO50\x99\x99\x99\x99\x99\x99\x99\x99\x99\x99;1;;;;;\r\n";
    const std::vector<std::string> arguments = {"-g", "3", "--edi", "IN.DAT", "OUT.EDI"};
    const auto runWith = [&](const fs::path& dir, std::optional<rlim_t> limit) {
        writeFile(dir / "IN.DAT", data);
        writeFile(dir / "OUT.EDI", "an earlier EDI file\r\n");
        Pipe output;
        ProcessOptions options(dir, arguments);
        options.output = output.write;
        options.error = output.write;
        options.fileSizeLimit = limit;
        ProgramProcess run(options);
        // Read as it comes, to the end: a notice for each call and locator.
        output.closeWrite();
        std::string shown;
        char buffer[4096];
        for (ssize_t n; (n = ::read(output.read, buffer, sizeof buffer)) > 0;)
            shown.append(buffer, static_cast<std::size_t>(n));
        EXPECT_TRUE(run.waitEnd());
        return std::make_pair(run.exitStatus(), shown);
    };
    TempDir whole;
    ASSERT_EQ(runWith(whole.path(), std::nullopt).first, 0);
    const std::string edi = readFile(whole / "OUT.EDI");
    const std::size_t header = edi.find("[QSORecords;") + edi.substr(edi.find("[QSORecords;")).find("\r\n") + 2;
    const auto intermediate = static_cast<rlim_t>(fs::file_size(whole / "tmp.$$$"));
    const rlim_t records = edi.size() - header;
    // The survey hands the lines over in blocks of 64 KiB: one goes over
    // before the limit stops one.
    ASSERT_LT(intermediate + 1, records / (64 * 1024) * (64 * 1024));
    for (const rlim_t limit : {intermediate + 1, records + 1}) {
        SCOPED_TRACE(limit);
        TempDir dir;
        const auto [status, shown] = runWith(dir.path(), limit);
        EXPECT_EQ(status, 1);
        EXPECT_NE(shown.find("Schreibfehler: Datei OUT.EDI ist nicht vollständig geschrieben!"), std::string::npos)
            << shown.substr(shown.size() - std::min<std::size_t>(shown.size(), 400));
        EXPECT_EQ(readFile(dir / "OUT.EDI"), "an earlier EDI file\r\n");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"IN.DAT", "OUT.EDI", "tmp.$$$"}));
    }
}

TEST(TranscriptReader, GoingAwayLeavesTheLogWhole) {
    struct Row {
        std::string name;
        bool readFirstLine;  // `| head -1`, or a reader gone before the program starts
    };
    const std::vector<Row> rows = {{"gone before the first line", false}, {"gone after the first line", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
        Pipe keys;
        Pipe output;
        if (!row.readFirstLine) output.closeRead();
        ProcessOptions options(dir.path(), {"OB960204.DAT", "04029603.LOG"});
        options.input = keys.read;
        options.output = output.write;
        ProgramProcess run(options);
        output.closeWrite();
        if (row.readFirstLine) {
            std::string line;
            char c = 0;
            while (c != '\n' && ::read(output.read, &c, 1) == 1) line += c;
            EXPECT_EQ(line.substr(0, 7), "VELDRIS");
            output.closeRead();
        }
        keys.send(keysBeforeMargin + marginKey);
        ASSERT_TRUE(run.waitEnd());
        EXPECT_EQ(run.endSignal(), 0);
        EXPECT_EQ(run.exitStatus(), 0);
        EXPECT_EQ(readFile(dir / "04029603.LOG"), sampleLog());
    }
}

TEST(CtrlC, StopsTheCallingScript) {
    // bash goes on with its script after a command that exits, and stops
    // after one that died of SIGINT.
    TempDir dir;
    fs::copy_file(sourcePath("data/OB960204.DAT"), dir / "OB960204.DAT");
    const std::string script = std::string("'") + VELDRIS_BINARY + "' OB960204.DAT X.LOG; echo after";
    PtyScreen pty({"/bin/bash", "-c", script}, PtyOptions{.workDir = dir.path().string(), .environment = {}});
    ASSERT_TRUE(pty.waitForText("<ESC> = Programmende!")) << pty.text();
    pty.send("\x03");
    EXPECT_EQ(pty.waitExit(), 128 + SIGINT) << pty.text();
    EXPECT_EQ(pty.endSignal(), SIGINT);
    EXPECT_EQ(pty.output().find("after"), std::string::npos) << pty.text();
    const termios mode = pty.mode();
    EXPECT_TRUE(mode.c_lflag & ICANON);
    EXPECT_TRUE(mode.c_lflag & ECHO);
}

}  // namespace
}  // namespace veldris::testing
