// How long the program takes to end after SIGTERM, wherever it is: waiting
// for a key, reading /dev/zero, a 3 GB file of NUL bytes or a FIFO that
// stalls, opening a FIFO nobody writes to, splitting the data lines of a
// long contest, writing a transcript nobody reads, writing a big log. The time is
// taken from kill() to the end of waitpid().
//
//     stop_latency <veldris binary> [runs]      (default 20 runs a place)
//
// Prints the median and the largest time of each place, in milliseconds.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

const std::string keys = "\r3\r35\rn0";

std::string contest(int contacts) {
    std::string data =
        "KOPF;1.41;Test\r\n"
        "E;QQ4RTV/P;JO50JP;QQ4RTV;a;b;c;d;e;25;812;10;287;50986;851;49;0;0;0;0;0\r\n";
    for (int i = 1; i <= contacts; ++i)
        data += "19960203;1403;QQ9YHI;59;" + std::to_string(i) + ";59;9;SSB;JO40VH;80;1;E;;;\r\n";
    return data;
}

struct Place {
    const char* name;
    std::string source;
    std::string typed;                  // the keys sent to the program
    bool stalledOutput;                 // the transcript goes into a pipe nobody reads
    std::function<bool(const fs::path&, pid_t)> ready;  // the program is where it should be
};

bool waitFor(const std::function<bool()>& condition) {
    const auto end = Clock::now() + 60s;
    while (!condition()) {
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// One run: starts the program, waits until it is there, sends SIGTERM and
// gives the milliseconds until it ended (negative when it never got there).
double measure(const std::string& binary, const fs::path& dir, const Place& place) {
    int keyPipe[2], outPipe[2];
    if (::pipe2(keyPipe, O_CLOEXEC) != 0 || ::pipe2(outPipe, O_CLOEXEC) != 0) return -1;
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    fs::remove(dir / "tmp.$$$");
    fs::remove(dir / "X.LOG");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(keyPipe[0], 0);
        ::dup2(place.stalledOutput ? outPipe[1] : devNull, 1);
        ::dup2(devNull, 2);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::execl(binary.c_str(), binary.c_str(), place.source.c_str(), "X.LOG", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    [[maybe_unused]] const auto sent = ::write(keyPipe[1], place.typed.data(), place.typed.size());
    double ms = -1;
    const bool there = waitFor([&] {
        if (!place.stalledOutput) return place.ready(dir, pid);
        pollfd p{outPipe[1], POLLOUT, 0};  // our copy of the write end: no room left
        return ::poll(&p, 1, 0) == 0;
    });
    if (there) {
        std::this_thread::sleep_for(50ms);
        const auto t0 = Clock::now();
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    } else {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    for (const int fd : {keyPipe[0], keyPipe[1], outPipe[0], outPipe[1], devNull}) ::close(fd);
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: stop_latency <veldris binary> [runs]\n");
        return 2;
    }
    const std::string binary = fs::absolute(argv[1]).string();
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const fs::path dir = fs::temp_directory_path() / ("stop_latency." + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        std::ofstream(dir / "BIG.DAT", std::ios::binary) << contest(200000);
        // Long enough that the stop comes while its data lines are split, or
        // while its log is written, 50 ms after either began.
        std::ofstream(dir / "LONG.DAT", std::ios::binary) << contest(2000000);
        std::ofstream(dir / "NUL.DAT", std::ios::binary).close();
        fs::resize_file(dir / "NUL.DAT", 3ull << 30);  // sparse
        ::mkfifo((dir / "STALL.DAT").c_str(), 0644);
        ::mkfifo((dir / "NOBODY.DAT").c_str(), 0644);
    }
    // The FIFO's writer: open, the header written, then nothing.
    const int fifoWriter = ::open((dir / "STALL.DAT").c_str(), O_RDWR | O_CLOEXEC);
    const std::string header = contest(0);
    [[maybe_unused]] const auto sent = ::write(fifoWriter, header.data(), header.size());

    const auto intermediateExists = [](const fs::path& d, pid_t) { return fs::exists(d / "tmp.$$$"); };
    const auto logStarted = [](const fs::path& d, pid_t) {
        for (const auto& entry : fs::directory_iterator(d))  // the new log, written beside its target
            if (entry.path().filename().string().starts_with(".veldris-") && fs::file_size(entry.path()) > 0) return true;
        return false;
    };
    const auto waitingForWriter = [](const fs::path&, pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
        std::string channel;
        std::getline(in, channel);
        return channel == "wait_for_partner";
    };
    const std::vector<Place> places = {
        {"waiting for a key", "BIG.DAT", "\r3\r", false, [](const fs::path&, pid_t) { return true; }},
        {"reading /dev/zero", "/dev/zero", keys, false, intermediateExists},
        {"reading a 3 GB file of NUL bytes", "NUL.DAT", keys, false, intermediateExists},
        {"reading a FIFO that stalls", "STALL.DAT", keys, false, intermediateExists},
        {"opening a FIFO nobody writes to", "NOBODY.DAT", keys, false, waitingForWriter},
        {"splitting 2 000 000 data lines", "LONG.DAT", keys, false, intermediateExists},
        {"writing a transcript nobody reads", "BIG.DAT", keys, true, nullptr},
        {"writing the log of 2 000 000 contacts", "LONG.DAT", keys, false, logStarted},
    };
    for (const Place& place : places) {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            const double ms = measure(binary, dir, place);
            if (ms >= 0) times.push_back(ms);
        }
        if (times.empty()) {
            std::printf("%-38s never got there\n", place.name);
            continue;
        }
        std::sort(times.begin(), times.end());
        std::printf("%-38s median %7.2f ms, largest %7.2f ms (%zu runs)\n", place.name, times[times.size() / 2],
                    times.back(), times.size());
    }
    ::close(fifoWriter);
    fs::remove_all(dir);
    return 0;
}
