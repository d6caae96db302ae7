// The console's speed: 200 000 contact lines into the contact window, in
// the model alone and through the terminal painter into a pseudo-terminal;
// and the CPU time a program takes while it waits for a key.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/console/console.h"
#include "platform/console/displays.h"
#include "platform/console/key_source.h"
#include "platform/console/screen_model.h"
#include "platform/posix/host_console.h"
#include "platform/posix/terminal.h"

namespace {

using namespace veldris;

constexpr int lineCount = 200000;
const std::string contactLine =
    "02.09.1995   14:00   QQ2KLM         52001     55001     JO40XP      325";  // 71 characters

void printLines(Console& console) {
    console.setTextWindow(1, 10, 79, 24);
    std::string line = contactLine;
    for (int i = 0; i < lineCount; ++i) {
        // Each line differs (its serial numbers), so every frame has work.
        for (std::size_t at : {38u, 48u}) {
            line[at] = static_cast<char>('0' + i / 100 % 10);
            line[at + 1] = static_cast<char>('0' + i / 10 % 10);
            line[at + 2] = static_cast<char>('0' + i % 10);
        }
        console.printText(line);
        console.newLine();
    }
    console.flush();
}

void BM_ModelOnly(benchmark::State& state) {
    for (auto _ : state) {
        ScreenModel screen;
        ScriptedKeys keys;
        Console console(screen, keys);
        printLines(console);
        benchmark::DoNotOptimize(screen.cell(24, 1));
    }
    state.counters["lines"] = lineCount;
}
BENCHMARK(BM_ModelOnly)->Unit(benchmark::kMillisecond);

// A pseudo-terminal whose other side is read and dropped by a thread.
struct DrainedPty {
    int master = -1;
    int slave = -1;
    std::atomic<bool> done{false};
    std::atomic<long long> bytes{0};
    std::thread reader;

    DrainedPty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        reader = std::thread([this] {
            char buffer[65536];
            while (!done) {
                pollfd p{master, POLLIN, 0};
                if (poll(&p, 1, 20) > 0) {
                    const ssize_t n = read(master, buffer, sizeof buffer);
                    if (n > 0) bytes += n;
                }
            }
        });
    }
    ~DrainedPty() {
        done = true;
        reader.join();
        close(slave);
        close(master);
    }
};

void BM_ThroughTerminal(benchmark::State& state) {
    DrainedPty pty;
    for (auto _ : state) {
        Terminal terminal(-1, pty.slave);
        ScreenModel screen;
        ScriptedKeys keys;
        TerminalDisplay display(terminal, screen, nullptr);
        Console console(screen, keys, &display);
        console.clearScreen();
        printLines(console);
    }
    state.counters["lines"] = lineCount;
    state.counters["bytes_sent_per_run"] =
        benchmark::Counter(static_cast<double>(pty.bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ThroughTerminal)->Unit(benchmark::kMillisecond);

// A child waits for a key on a pseudo-terminal for two seconds; its CPU
// time over that wait, from the kernel's accounting after it has ended.
void BM_CpuWhileWaitingForAKey(benchmark::State& state) {
    double cpuMs = 0;
    for (auto _ : state) {
        DrainedPty pty;
        const pid_t child = fork();
        if (child == 0) {
            setsid();
            const int fd = open(ptsname(pty.master), O_RDWR);
            try {
                HostConsole host(fd, fd);
                host.console().printText("waiting");
                host.console().waitKey();
            } catch (...) {
            }
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const char key = 'q';
        [[maybe_unused]] auto written = write(pty.master, &key, 1);
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    }
    state.counters["child_cpu_ms_in_2s_wait"] = cpuMs;
}
BENCHMARK(BM_CpuWhileWaitingForAKey)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
