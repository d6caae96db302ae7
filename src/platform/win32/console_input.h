// Keys from the process's standard input: the events of a console, or the
// bytes of a pipe or a file. A wait for a key takes no CPU and wakes for a
// noted control event (host_ctrl.h), which is handed to `service`. When
// piped input ends, a wait for a key stops the program as an operator
// break; when the console fails, as a hangup.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <optional>

#include "platform/console/key_decoder.h"
#include "platform/console/key_source.h"

namespace veldris {

// The events of a console input, its mode set for single keys (no line
// input, no echo) by the host console. A changed window size is handed to
// `resized`.
class ConsoleKeys : public KeySource {
public:
    ConsoleKeys(HANDLE input, HANDLE wake, std::function<void()> service, std::function<void()> resized);

    Text nextKey() override;
    std::optional<Text> pollKey() override;

private:
    // Waits up to `timeoutMs` (INFINITE: no limit) for events or a wake-up
    // and takes what came.
    void receive(DWORD timeoutMs);
    std::optional<Text> takeKey();

    HANDLE input_;
    HANDLE wake_;
    std::function<void()> service_;
    std::function<void()> resized_;
    std::deque<DecodedKey> ready_;
};

// The bytes of a pipe or a file, decoded as piped keys (key_decoder.h). A
// pipe is looked into and read only as far as it holds bytes, so that a
// control event ends a wait at once; a pipe that cannot be looked into,
// like a file, is read until bytes come.
class ByteKeys : public KeySource {
public:
    ByteKeys(HANDLE input, HANDLE wake, std::function<void()> service);

    Text nextKey() override;
    std::optional<Text> pollKey() override;

private:
    // Takes the bytes that are there; with `wait`, waits a moment for some
    // (a pipe) or until they come (a file or a device).
    void receive(bool wait);
    std::optional<Text> takeKey();

    HANDLE input_;
    HANDLE wake_;
    std::function<void()> service_;
    bool pipe_;
    KeyDecoder decoder_{KeyDecoder::Source::Pipe};
    bool ended_ = false;
};

}  // namespace veldris
