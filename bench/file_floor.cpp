// The file work of one conversion and nothing else: what a run costs that
// turns no byte, the floor beneath the program's own figure.
//
//     file_floor <data file> <tmp bytes> <log name> <log bytes> <transcript bytes>
//
// Run in the directory of the data file, as the program is. In 64 KiB
// blocks: reads the data file; creates tmp.$$$ afresh (the old one removed
// first) with <tmp bytes>, reads it back through the same descriptor; writes
// <log bytes> into a new file beside <log name>, through to the disk, and
// renames it over <log name> (the directory written through too); writes
// <transcript bytes> to standard output. The bytes written are lines of
// filler: only their number counts.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t block = 64 * 1024;

[[noreturn]] void fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

void readAll(int fd, std::vector<char>& buffer) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) fail("read");
        if (n == 0) return;
    }
}

void writeBytes(int fd, const std::vector<char>& filler, long long count) {
    while (count > 0) {
        const std::size_t n = count < static_cast<long long>(filler.size()) ? static_cast<std::size_t>(count)
                                                                            : filler.size();
        if (::write(fd, filler.data(), n) != static_cast<ssize_t>(n)) fail("write");
        count -= static_cast<long long>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr,
                     "usage: file_floor <data file> <tmp bytes> <log name> <log bytes> <transcript bytes> "
                     "[read-backs]\n");
        return 2;
    }
    const long long tmpBytes = std::atoll(argv[2]);
    const std::string logName = argv[3];
    const long long logBytes = std::atoll(argv[4]);
    const long long transcriptBytes = std::atoll(argv[5]);

    std::vector<char> buffer(block);
    std::vector<char> filler(block, 'x');
    for (std::size_t i = 78; i < filler.size(); i += 80) filler[i] = '\r', filler[i + 1] = '\n';

    const int data = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (data < 0) fail(argv[1]);
    readAll(data, buffer);
    ::close(data);

    ::unlink("tmp.$$$");
    const int tmp = ::open("tmp.$$$", O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (tmp < 0) fail("tmp.$$$");
    writeBytes(tmp, filler, tmpBytes);
    if (::lseek(tmp, 0, SEEK_SET) != 0) fail("lseek");
    readAll(tmp, buffer);
    ::close(tmp);

    std::string newLog = ".floor-XXXXXX";
    const int log = ::mkstemp(newLog.data());
    if (log < 0) fail("mkstemp");
    ::fchmod(log, 0644);
    writeBytes(log, filler, logBytes);
    if (::fsync(log) != 0) fail("fsync");
    ::close(log);
    if (::rename(newLog.c_str(), logName.c_str()) != 0) fail("rename");
    const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) ::fsync(dir), ::close(dir);

    writeBytes(STDOUT_FILENO, filler, transcriptBytes);
    return 0;
}
