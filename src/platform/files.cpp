// The file table's bookkeeping, the same on every host: the slots and their
// modes, the names a file may not have, and the output held in blocks of
// whole lines. What happens to an open file is the host's (host_files.h);
// the opens, names and paths are in the host's files.cpp.
#include "platform/files.h"

#include <algorithm>
#include <utility>

#include "platform/host_files.h"
#include "text/error.h"

namespace veldris {

InputFile::InputFile(int descriptor, const std::function<void()>* beforeWaiting)
    : descriptor_(descriptor), beforeWaiting_(beforeWaiting), buffer_(new char[bufferSize]) {}

FileTable::~FileTable() { closeAll(); }

FileTable::Slot& FileTable::slotToOpen(int number, std::string_view name) {
    // A NUL would cut the host name short, so it counts as a bad name.
    if (name.empty() || name.find_first_of(std::string_view("*?\0", 3)) != std::string_view::npos)
        raiseError(err::badFileName);
    if (number < 1 || number > maxFileNumber) raiseError(err::badFileNumber);
    Slot& slot = slots_[static_cast<std::size_t>(number)];
    if (slot.mode != Mode::Free) raiseError(err::fileAlreadyOpen);
    return slot;
}

FileTable::Slot& FileTable::openSlot(int number) {
    if (number < 1 || number > maxFileNumber) raiseError(err::badFileNumber);
    Slot& slot = slots_[static_cast<std::size_t>(number)];
    if (slot.mode == Mode::Free) raiseError(err::badFileNumber);
    return slot;
}

void FileTable::reopenForReading(int number) {
    Slot& slot = openSlot(number);
    if (!slot.readBack) raiseError(err::badFileMode);
    if (slot.mode == Mode::Output) handOver(slot, slot.held);
    hostfiles::rewind(slot.descriptor);
    slot.input = std::make_unique<InputFile>(slot.descriptor, &beforeWaiting_);
    slot.mode = Mode::Input;
}

void FileTable::checkUnchanged(int number) {
    Slot& slot = openSlot(number);
    if (slot.mode != Mode::Input) raiseError(err::badFileMode);
    if (!slot.stampAtOpen) return;
    // A logger that saves in place, or a truncate and rewrite between two
    // reads, leaves the size as it was: the times tell.
    if (hostfiles::stamp(slot.descriptor) != *slot.stampAtOpen)
        raiseError(err::deviceIoError, Cause::ChangedWhileRead);
}

void FileTable::refuseOutput(int number) {
    openSlot(number);
    raiseError(err::badFileMode);
}

// Output is held and handed to the host in blocks: when a line end brings
// the held bytes to a block (as many whole blocks of the file as they fill),
// at a close (everything), and at the way out of a stop (the whole lines
// only). So a file holds whole lines after a stop, and a run of many short
// lines costs few writes, each of whole pages of the host's cache. The room
// grows seldom: it stays once made, and a block is handed over at about the
// same size each time.
void FileTable::growRoom(Slot& slot, std::size_t count) {
    slot.pending.resize(std::max(2 * slot.pending.size(), slot.held + count));
}

char* FileTable::afterLineEnd(Slot& slot, std::size_t most) {
    lineEnded(slot);
    return roomFor(slot, most + lineEnd.size());
}

void FileTable::flush(int number) {
    Slot& slot = outputSlot(number);
    handOver(slot, slot.held);
}

bool FileTable::replacesAtClose(int number) { return !outputSlot(number).newFile.empty(); }

void FileTable::putInFront(int number, std::string_view front) {
    Slot& slot = outputSlot(number);
    if (slot.newFile.empty()) raiseError(err::badFileMode);
    handOver(slot, slot.held);
    hostfiles::insertFront(slot.descriptor, slot.handedOver, front);
    slot.handedOver += static_cast<long long>(front.size());
    // The last line end moved back with the bytes behind the front, or is
    // the front's own.
    if (slot.kept > 0)
        slot.kept += static_cast<long long>(front.size());
    else if (const std::size_t end = front.rfind(lineEnd); end != std::string_view::npos)
        slot.kept = static_cast<long long>(end + lineEnd.size());
}

void FileTable::dropWritten(int number) {
    Slot& slot = outputSlot(number);
    if (slot.newFile.empty()) raiseError(err::badFileMode);
    hostfiles::cut(slot.descriptor, 0);
    slot.held = 0;
    slot.wholeLines = 0;
    slot.handedOver = 0;
    slot.kept = 0;
}

std::size_t FileTable::handOverBlocks(int number) {
    Slot& slot = outputSlot(number);
    handOverWholeBlocks(slot);
    return slot.held;
}

void FileTable::handOverWholeBlocks(Slot& slot) {
    const auto handedOver = static_cast<std::size_t>(slot.handedOver);
    const std::size_t blocks = (handedOver + slot.held) / outputBlock * outputBlock;
    if (blocks > handedOver) handOver(slot, blocks - handedOver);
}

void FileTable::handOver(Slot& slot, std::size_t count) {
    if (count == 0) return;
    // Part of the block may be written when the write fails: the file goes
    // back to the whole lines it held before.
    const std::string_view bytes(slot.pending.data(), count);
    hostfiles::write(slot.descriptor, bytes, slot.kept);
    // A block cut short of the whole lines ends inside a line: what a later
    // failure keeps ends at the block's last line end, a line back at most.
    if (count >= slot.wholeLines)
        slot.kept = slot.handedOver + static_cast<long long>(count);
    else if (const std::size_t end = bytes.rfind(lineEnd); end != std::string_view::npos)
        slot.kept = slot.handedOver + static_cast<long long>(end + lineEnd.size());
    slot.handedOver += static_cast<long long>(count);
    std::copy(slot.pending.begin() + static_cast<std::ptrdiff_t>(count),
              slot.pending.begin() + static_cast<std::ptrdiff_t>(slot.held), slot.pending.begin());
    slot.held -= count;
    slot.wholeLines = count < slot.wholeLines ? slot.wholeLines - count : 0;
}

InputFile& FileTable::input(int number) {
    Slot& slot = openSlot(number);
    if (slot.mode != Mode::Input) raiseError(err::badFileMode);
    return *slot.input;
}

void FileTable::closeFile(int number) {
    if (number < 1 || number > maxFileNumber) return;
    Slot& open = slots_[static_cast<std::size_t>(number)];
    if (open.mode == Mode::Free) return;
    Slot slot = std::exchange(open, Slot{});
    Error failure{0};
    try {
        handOver(slot, slot.held);
    } catch (const Error& e) {
        failure = e;
    }
    const bool replacing = !slot.newFile.empty();
    if (replacing && failure.number == 0) failure = hostfiles::sync(slot.descriptor);
    // The number is free again even when the close fails.
    const Error closeFailure = hostfiles::close(slot.descriptor);
    if (failure.number == 0) failure = closeFailure;
    if (replacing && failure.number != 0) hostfiles::remove(slot.newFile);
    if (replacing && failure.number == 0) {
        // A stop noted while the log was synced, however late, keeps the
        // earlier log: its caller, seeing the signal, believes just that.
        try {
            hostfiles::stopIfNoted();
        } catch (...) {
            hostfiles::remove(slot.newFile);
            throw;
        }
        failure = hostfiles::putInPlace(slot.newFile, slot.replaces);
    }
    if (failure.number != 0) throw failure;
}

// The program's last act, also at a stop: a file that was to replace
// another is removed unfinished, the others are closed with the whole lines
// they hold (a piece of a line still held is dropped). There is no step
// left to report to, so nothing is raised.
void FileTable::closeAll() {
    for (Slot& slot : slots_) {
        if (slot.mode == Mode::Free) continue;
        if (slot.newFile.empty()) {
            try {
                handOver(slot, slot.wholeLines);
            } catch (...) {
                // nothing left to report to, not even a stop
            }
        }
        hostfiles::close(slot.descriptor);
        if (!slot.newFile.empty()) hostfiles::remove(slot.newFile);
        slot = Slot{};
    }
}

}  // namespace veldris
