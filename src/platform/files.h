// Numbered sequential files and the current directory.
//
// Names inside the program are CP437 texts with the host's separator ("/"
// on POSIX, "\" on Windows); they become host paths (UTF-8 on POSIX, UTF-16
// on Windows) here and nowhere else. Relative names resolve against the
// table's working directory. Every failure raises its error number
// (text/error.h).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "text/cp437.h"

namespace veldris {

// What tells a change of a file's content without reading it: its size and
// the host's times of the last change of the data and of the file (the
// last-write and change times on Windows).
struct FileStamp {
    long long size = 0;
    long long modified = 0;
    long long changed = 0;
    bool operator==(const FileStamp&) const = default;
};

// An open input file read byte by byte through a buffer. The read position
// only moves forward; the end of the file, once met, stays the end.
class InputFile {
public:
    static constexpr std::size_t bufferSize = 64 * 1024;

    // `descriptor` is the host's handle of the open file; `beforeWaiting`
    // (if given and not empty) runs before a read that has to wait.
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
    // The bytes buffered from the read position on, without a read of the
    // host: empty when the buffer is used up. For a reader that takes what
    // it finds whole and leaves the rest to the byte-wise reads.
    std::string_view held() const { return {buffer_.get() + position_, end_ - position_}; }

private:
    bool refill();

    int descriptor_;
    const std::function<void()>* beforeWaiting_;
    // Whether a read may wait (a pipe; not a file on the disk), found out
    // at the first read: only such a read is looked at first.
    std::optional<bool> mayWait_;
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

    // Opens an existing file for reading. A pipe is opened as a reader
    // does: the open waits for its writer.
    void openInput(int number, std::string_view name);
    // Creates the file, or empties it, and opens it for writing.
    void openOutput(int number, std::string_view name);
    // Opens a file that is to take the place of `name` once it is complete:
    // it is written as a new file beside `name`, and only closeFile puts it
    // in place (written through to the disk, with the permission bits of the
    // file it replaces). Until then `name` stays as it was, and closeAll,
    // the way out of a stop, removes the new file. A link is followed to
    // the file it names; a name that is no regular file (a pipe, a device)
    // is written directly, as openOutput does.
    void openReplacing(int number, std::string_view name);
    // Creates `name` afresh for writing: whatever entry had that name (a
    // file, a link) is removed first, and the new file is never reached
    // through a link. reopenForReading reads back through the same
    // descriptor, so what is read is exactly what was written, whatever
    // happens to the name meanwhile.
    void openFresh(int number, std::string_view name);
    // The file `number`, opened by openFresh, becomes an input file read
    // from its start, also again after it was read (54 for any other file).
    void reopenForReading(int number);
    // Raises 57 when the input file `number` is a regular file whose size
    // or times now differ from those at the open: it changed while it was
    // read (also rewritten in place with the same size).
    void checkUnchanged(int number);
    // Whether two names denote one file: the same existing file (device and
    // inode, so also through a hard link or a symbolic link), or the same
    // name in the same directory when neither exists. A name that does not
    // exist as given stands for the one name of its directory that matches
    // it without regard to case, as openInput takes it.
    // A name that does not exist but is a link counts as the name the link
    // leads to, where the file would be created.
    bool sameFile(std::string_view a, std::string_view b) const;
    // The name of the file that openReplacing of `name` replaces: links
    // followed to their end; the name itself when it is no link.
    Text finalName(std::string_view name) const;
    // Output is held and handed to the host in whole blocks of the file
    // (outputBlock) once a line end fills one, everything at flush and at a
    // close; at the way out of a stop (closeAll) only the whole lines held
    // go over. A failed write cuts the file back to the last line end it
    // held before (or all it had after a flush) and raises its number.
    // These run for every line of every output, so their short way is here.
    void writeText(int number, std::string_view text) {
        Slot& slot = outputSlot(number);
        text.copy(roomFor(slot, text.size()), text.size());
        slot.held += text.size();
        if (slot.held - slot.wholeLines > longestHeldLine) handOver(slot, slot.held);
    }
    void endLine(int number) {
        Slot& slot = outputSlot(number);
        lineEnd.copy(roomFor(slot, lineEnd.size()), lineEnd.size());
        slot.held += lineEnd.size();
        lineEnded(slot);
    }
    // The size of the blocks of the file that output goes over in.
    static constexpr std::size_t outputBlock = 64 * 1024;
    // For a line built where it is held: room for `most` bytes behind the
    // output held for file `number`, valid until the next call for the
    // file. endLineAt takes the bytes from there up to `end` as writeText
    // would, ends the line, and gives the room for a next line of up to
    // `most` bytes.
    char* lineRoom(int number, std::size_t most) {
        // The line end goes behind the line in the same room.
        return roomFor(outputSlot(number), most + lineEnd.size());
    }
    char* endLineAt(int number, const char* end, std::size_t most) {
        Slot& slot = outputSlot(number);
        char* const held = slot.pending.data();
        char* const lineEndAt = held + (end - held);
        lineEnd.copy(lineEndAt, lineEnd.size());
        slot.held = static_cast<std::size_t>(lineEndAt - held) + lineEnd.size();
        slot.wholeLines = slot.held;
        // A block to hand over and room to grow are the seldom ways, taken
        // together out of line.
        if (slot.held >= outputBlock || slot.pending.size() - slot.held < most + lineEnd.size()) [[unlikely]]
            return afterLineEnd(slot, most);
        return held + slot.held;
    }
    // Hands everything held for the output file to the host now.
    void flush(int number);
    // Whether the output file `number` is a new file that closeFile puts in
    // place (openReplacing of a regular file): what it holds may then be
    // moved or dropped before that, by the two calls below (54 for another).
    bool replacesAtClose(int number);
    // Hands over everything held, then puts `front` in front of all the file
    // holds, which moves back to make room for it.
    void putInFront(int number, std::string_view front);
    // Drops all the file holds and all that is held for it, as if it had
    // just been opened.
    void dropWritten(int number);
    // For a file of no lines: hands over the held bytes as far as the file
    // then holds whole blocks; returns the bytes still held.
    std::size_t handOverBlocks(int number);
    void closeFile(int number);
    void closeAll();

    // The open input file of that number, for the item readers (52, 54).
    InputFile& input(int number);

    // The working directory as a CP437 text, such as "/home/dl1abc/logs" or
    // "C:\KONTEST" (no separator at the end, except at the root).
    Text currentDirectory() const;

    // The host path (UTF-8) of a CP437 name; "" is the working directory.
    // (Windows resolves the drive-relative forms "\LOGS" and "C:LOGS" too.)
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
        // The bytes not yet handed to the host are the first `held` of
        // `pending`; the rest is room kept for the next ones, so that a
        // line goes in as a copy alone.
        std::string pending;
        std::size_t held = 0;
        std::size_t wholeLines = 0;  // the held bytes up to the last line end
        long long handedOver = 0;    // bytes handed to the host so far
        long long kept = 0;          // of them, up to the end of the last whole line or flush
        bool readBack = false;    // opened by openFresh
        std::optional<FileStamp> stampAtOpen;  // an input file that is a regular file
        std::string replaces;     // openReplacing: the host path put in place at the close
        std::string newFile;      // openReplacing: the new file's host path
    };

    // The free slot that `number` opens with `name` (64, 52, 55).
    Slot& slotToOpen(int number, std::string_view name);
    static constexpr std::string_view lineEnd = "\r\n";
    // An unfinished line longer than this goes over in pieces, so memory
    // stays bounded; the program's own lines are far shorter.
    static constexpr std::size_t longestHeldLine = 1024 * 1024;

    Slot& outputSlot(int number) {
        if (number < 1 || number > maxFileNumber || slots_[static_cast<std::size_t>(number)].mode != Mode::Output)
            refuseOutput(number);
        return slots_[static_cast<std::size_t>(number)];
    }
    // Raises what a write to `number`, which is no open output file, raises (52, 54).
    [[noreturn]] void refuseOutput(int number);
    Slot& openSlot(int number);
    // Where `count` more bytes of output go behind the held ones.
    static char* roomFor(Slot& slot, std::size_t count) {
        if (slot.pending.size() - slot.held < count) growRoom(slot, count);
        return slot.pending.data() + slot.held;
    }
    static void growRoom(Slot& slot, std::size_t count);
    // The held bytes end with a line end: once they fill a block, the
    // blocks of whole lines go over, up to the last place in them where the
    // file's size is a multiple of the block (the host writes whole pages of
    // its cache faster); the rest waits for the next block.
    void lineEnded(Slot& slot) {
        slot.wholeLines = slot.held;
        if (slot.wholeLines >= outputBlock) handOverWholeBlocks(slot);
    }
    // endLineAt's seldom ways: the block handed over, then the room made.
    char* afterLineEnd(Slot& slot, std::size_t most);
    // Hands over the held bytes up to the last place where the file's size
    // is a multiple of the block, if they reach one.
    void handOverWholeBlocks(Slot& slot);
    // The host path an input name opens: the name itself, or the one name of
    // its directory that matches it without regard to case (76, 53).
    std::string existingPath(std::string_view name) const;
    // Hands the first `count` held bytes to the host. A write that
    // fails cuts the file back to its whole lines before (61, 57, ...).
    void handOver(Slot& slot, std::size_t count);

    std::string workDir_;  // absolute, as shown
    std::string callDir_;  // put in front of relative names in host calls; empty: they stay relative
    std::function<void()> beforeWaiting_;
    std::array<Slot, maxFileNumber + 1> slots_;
};

}  // namespace veldris
