#include "platform/win32/console_input.h"

#include "platform/stop.h"
#include "platform/win32/console_keys.h"

namespace veldris {

namespace {

constexpr DWORD eventBatch = 64;
constexpr WORD repeatLimit = 64;
// How long a wait for piped keys sleeps between looks at the pipe; the
// wake event ends the sleep at once.
constexpr DWORD pipeLookInterval = 10;

std::optional<Text> takeFrom(std::deque<DecodedKey>& ready) {
    if (ready.empty()) return std::nullopt;
    DecodedKey key = std::move(ready.front());
    ready.pop_front();
    if (key.operatorBreak) throw ProgramStop{exitStatus::operatorBreak};
    return std::move(key.key);
}

}  // namespace

ConsoleKeys::ConsoleKeys(HANDLE input, HANDLE wake, std::function<void()> service, std::function<void()> resized)
    : input_(input), wake_(wake), service_(std::move(service)), resized_(std::move(resized)) {}

std::optional<Text> ConsoleKeys::takeKey() { return takeFrom(ready_); }

void ConsoleKeys::receive(DWORD timeoutMs) {
    const HANDLE handles[2] = {input_, wake_};
    const DWORD count = wake_ ? 2 : 1;
    const DWORD ready = WaitForMultipleObjects(count, handles, FALSE, timeoutMs);
    if (ready == WAIT_OBJECT_0 + 1) {
        if (service_) service_();
        return;
    }
    if (ready == WAIT_TIMEOUT) return;
    if (ready != WAIT_OBJECT_0) throw ProgramStop{exitStatus::hangup};
    INPUT_RECORD events[eventBatch];
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, events, eventBatch, &got)) throw ProgramStop{exitStatus::hangup};
    bool resized = false;
    for (DWORD i = 0; i < got; ++i) {
        if (events[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
            resized = true;
        } else if (events[i].EventType == KEY_EVENT) {
            const KEY_EVENT_RECORD& key = events[i].Event.KeyEvent;
            if (const auto decoded = keyOfEvent(key)) {
                const WORD times = std::min<WORD>(std::max<WORD>(key.wRepeatCount, 1), repeatLimit);
                for (WORD n = 0; n < times; ++n) ready_.push_back(*decoded);
            }
        }
    }
    if (resized && resized_) resized_();
}

Text ConsoleKeys::nextKey() {
    for (;;) {
        if (auto key = takeKey()) return *key;
        receive(INFINITE);
    }
}

std::optional<Text> ConsoleKeys::pollKey() {
    if (auto key = takeKey()) return key;
    // Take every event already there, so that a key behind others counts.
    DWORD waiting = 0;
    while (ready_.empty() && GetNumberOfConsoleInputEvents(input_, &waiting) && waiting > 0) receive(0);
    return takeKey();
}

namespace {

// Whether the input is a pipe that tells how many bytes wait in it (Wine's
// pipes to POSIX processes do not; they are read like a file).
bool canLookIntoPipe(HANDLE input) {
    DWORD available = 0;
    return GetFileType(input) == FILE_TYPE_PIPE && PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr);
}

}  // namespace

ByteKeys::ByteKeys(HANDLE input, HANDLE wake, std::function<void()> service)
    : input_(input), wake_(wake), service_(std::move(service)), pipe_(canLookIntoPipe(input)) {}

std::optional<Text> ByteKeys::takeKey() {
    auto key = decoder_.take();
    if (!key) return std::nullopt;
    if (key->operatorBreak) throw ProgramStop{exitStatus::operatorBreak};
    return std::move(key->key);
}

void ByteKeys::receive(bool wait) {
    DWORD want = 4096;
    if (pipe_) {
        // A read of a pipe cannot be woken by a control event, so it reads
        // only what is there and otherwise sleeps a moment on the wake event.
        DWORD available = 0;
        if (!PeekNamedPipe(input_, nullptr, 0, nullptr, &available, nullptr)) {
            decoder_.finish();  // the writer has gone and every byte is read
            ended_ = true;
            return;
        }
        if (available == 0) {
            if (wait && WaitForSingleObject(wake_, pipeLookInterval) == WAIT_OBJECT_0 && service_) service_();
            return;
        }
        want = std::min<DWORD>(want, available);
    } else if (!wait && GetFileType(input_) != FILE_TYPE_DISK) {
        return;  // this read may block: only when a key is awaited
    }
    unsigned char buffer[4096];
    DWORD got = 0;
    if (!ReadFile(input_, buffer, want, &got, nullptr) || got == 0) {
        decoder_.finish();
        ended_ = true;
        return;
    }
    for (DWORD i = 0; i < got; ++i) decoder_.feed(buffer[i], 0);
}

Text ByteKeys::nextKey() {
    for (;;) {
        if (service_) service_();
        if (auto key = takeKey()) return *key;
        if (ended_) throw ProgramStop{exitStatus::operatorBreak};
        receive(true);
    }
}

std::optional<Text> ByteKeys::pollKey() {
    if (auto key = takeKey()) return key;
    if (ended_) throw ProgramStop{exitStatus::operatorBreak};
    receive(false);
    if (auto key = takeKey()) return key;
    if (ended_) throw ProgramStop{exitStatus::operatorBreak};
    return std::nullopt;
}

}  // namespace veldris
