// Numbered sequential files and the current directory.
//
// Names inside the program are CP437 texts with "/" as the separator; they
// become UTF-8 host paths here and nowhere else. Relative names resolve
// against the table's working directory. Every failure raises its error
// number (text/error.h).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "text/cp437.h"

namespace veldris {

// An open input file read byte by byte through a buffer. The read position
// only moves forward; the end of the file, once met, stays the end.
class InputFile {
public:
    static constexpr std::size_t bufferSize = 64 * 1024;

    // `beforeWaiting` (if given and not empty) runs before a read that has
    // to wait.
    explicit InputFile(int descriptor, const std::function<void()>* beforeWaiting = nullptr);
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The byte at the read position, or -1 at the end of the file. A failed
    // read of the host raises its error number and moves nothing.
    int peek() {
        if (position_ < end_) return static_cast<unsigned char>(buffer_[position_]);
        return refill() ? static_cast<unsigned char>(buffer_[position_]) : -1;
    }
    // Consumes the byte that peek() returned (which must not be -1).
    void skip() { ++position_; }

    // The bytes buffered from the read position on (empty at the end of the
    // file, filling the buffer first when it is used up), and the way to
    // consume some of them at once.
    std::string_view buffered() {
        if (position_ >= end_ && !refill()) return {};
        return {buffer_.get() + position_, end_ - position_};
    }
    void consume(std::size_t count) { position_ += count; }

private:
    bool refill();

    int descriptor_;
    const std::function<void()>* beforeWaiting_;
    std::unique_ptr<char[]> buffer_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
};

class FileTable {
public:
    static constexpr int maxFileNumber = 255;

    // `workDir` is the host directory (UTF-8) that relative names resolve in.
    explicit FileTable(std::string workDir = ".");
    ~FileTable();
    FileTable(const FileTable&) = delete;
    FileTable& operator=(const FileTable&) = delete;

    void openInput(int number, std::string_view name);
    void openOutput(int number, std::string_view name);
    void writeText(int number, std::string_view text);
    void endLine(int number);
    void closeFile(int number);
    void closeAll();

    // The open input file of that number, for the item readers (52, 54).
    InputFile& input(int number);

    // The working directory as a CP437 text, such as "/home/dl1abc/logs".
    Text currentDirectory() const;

    // The host path (UTF-8) of a CP437 name; "" is the working directory.
    std::string hostPath(std::string_view name) const;

    // Runs when a read of an input file has had to wait a moment for its
    // data (a pipe or FIFO whose writer is slow), before it waits on: the
    // screen is shown meanwhile.
    void beforeWaiting(std::function<void()> action) { beforeWaiting_ = std::move(action); }

private:
    enum class Mode { Free, Input, Output };
    struct Slot {
        Mode mode = Mode::Free;
        int descriptor = -1;
        std::unique_ptr<InputFile> input;
        std::string pendingLine;  // the pieces of the line being written
    };

    // The free slot that `number` opens with `name` (64, 52, 55).
    Slot& slotToOpen(int number, std::string_view name);
    Slot& outputSlot(int number);
    void flushPending(Slot& slot);

    std::string workDir_;
    std::function<void()> beforeWaiting_;
    std::array<Slot, maxFileNumber + 1> slots_;
};

}  // namespace veldris
