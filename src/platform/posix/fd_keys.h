// Keys read from a file descriptor: a terminal in raw mode, or piped bytes.
// When piped input ends, a wait for a key stops the program as an operator
// break; when the terminal goes away, as a hangup.
// A wait blocks in poll() on the input and the signal self-pipe, so it
// takes no CPU; a noted signal wakes it and is handed to `service`.
#pragma once

#include <functional>
#include <optional>

#include "platform/console/key_decoder.h"
#include "platform/console/key_source.h"

namespace veldris {

class FdKeys : public KeySource {
public:
    // `wakeFd` (or -1) is polled beside `fd`; when it turns readable it is
    // drained and `service` is called (which may throw ProgramStop).
    FdKeys(int fd, KeyDecoder::Source source, int wakeFd, std::function<void()> service);

    Text nextKey() override;
    std::optional<Text> pollKey() override;

private:
    // Waits up to `timeoutMs` (-1: no limit) for input or a signal and
    // feeds what came to the decoder.
    void receive(int timeoutMs);
    std::optional<Text> takeKey();
    static KeyDecoder::Millis now();

    int fd_;
    int wakeFd_;
    std::function<void()> service_;
    KeyDecoder::Source source_;
    KeyDecoder decoder_;
    bool ended_ = false;
    int endStatus_ = 0;  // the stop once the input has ended
};

}  // namespace veldris
