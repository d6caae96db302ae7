// Turns the bytes of a terminal (or of piped input) into key texts.
//
// A pure state machine: bytes go in with the time they arrived, key texts
// come out. The clock stays outside, so the Escape timeout is tested with
// plain numbers.
//
// - A character key gives its byte; UTF-8 becomes the code page 437 byte of
//   its character, and characters the code page lacks give nothing.
// - Enter (13, 10, or 13 10 counted once) gives 13, Backspace (8 or 127) 8.
// - Cursor, editing and function keys arrive as CSI or SS3 sequences
//   (xterm, rxvt, the Linux console, with or without modifiers) and give 0
//   and the PC scan code. Every sequence is taken whole, known or not; one
//   that is not known gives nothing, so its letters never act as keys.
// - From a terminal, an Escape byte is a key of its own once no further
//   byte has followed within `escapeTimeout`. A printable byte within that
//   time (other than the "[" and "O" that open sequences) makes Alt and
//   that key: 0 and its PC scan code, so it never acts as Escape. From a
//   pipe there is no time: Escape followed by "[" or "O" starts a sequence,
//   Escape followed by any other byte, or by the end of the input, is the
//   Escape key.
// - Ctrl+C (byte 3) is the operator break.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "text/cp437.h"

namespace veldris {

struct DecodedKey {
    Text key;              // the key text; empty for the operator break
    bool operatorBreak = false;
    friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

class KeyDecoder {
public:
    using Millis = std::int64_t;
    static constexpr Millis escapeTimeout = 50;

    enum class Source {
        Terminal,  // UTF-8 from a terminal; malformed bytes are dropped
        Pipe,      // piped bytes; bytes that are not UTF-8 are keys of their own
    };

    explicit KeyDecoder(Source source = Source::Terminal) : source_(source) {}

    // One byte, received at `now` (milliseconds on any steady clock).
    void feed(unsigned char byte, Millis now);
    // The time has come to `now`: a lone Escape old enough becomes a key.
    void tick(Millis now);
    // The input has ended: whatever is still pending is settled.
    void finish();

    // The next decoded key, if any.
    std::optional<DecodedKey> take();
    bool hasKey() const { return !ready_.empty(); }
    // When `tick` can next settle something, if anything waits for time.
    std::optional<Millis> deadline() const;

private:
    enum class State { Ground, Escape, Csi, CsiLinux, Ss3, Utf8 };

    void ground(unsigned char byte);
    void emit(Text key) { ready_.push_back({std::move(key), false}); }
    void emitExtended(unsigned char scanCode);
    void finishCsi(unsigned char final);
    void finishSs3(unsigned char final);
    void dropSequence();
    void settleUtf8Prefix();

    Source source_;
    State state_ = State::Ground;
    Millis now_ = 0;       // the time of the byte being decoded
    Millis escapeAt_ = 0;
    bool afterCarriageReturn_ = false;
    std::string params_;  // parameter and intermediate bytes of a sequence
    std::string utf8_;    // the bytes of a character being received
    std::deque<DecodedKey> ready_;
};

}  // namespace veldris
