/*
 * Turns a stream of bytes into key texts with a state machine: feed() hands each byte to the
 * current state, and ground() takes those that belong to no sequence. Finished keys queue in
 * ready_ and leave in order through take(), so one byte may yield several keys or none. An Escape
 * or a UTF-8 lead byte opens a pending state, which later bytes or finish() settle; tick() also
 * settles a terminal's lone Escape once its time is up.
 */
#include "platform/console/key_decoder.h"

#include <cstdlib>
#include <iterator>
#include <string_view>

#include "platform/console/keys.h"

namespace veldris {

namespace {

constexpr unsigned char esc = 0x1B;
constexpr unsigned char deleteByte = 0x7F;
constexpr unsigned char ctrlC = 0x03;
constexpr unsigned char carriageReturn = 0x0D;
constexpr unsigned char lineFeed = 0x0A;

bool isParameterByte(unsigned char b) { return b >= 0x20 && b <= 0x3F; }  // incl. intermediates
bool isFinalByte(unsigned char b) { return b >= 0x40 && b <= 0x7E; }
bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// 0 marks a byte that cannot start a character: a continuation byte, 0xC0 and 0xC1 (only overlong
// forms start so), or 0xF5 and above (past U+10FFFF).
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The first number of a sequence's parameters ("15;5" gives 15), 0 if none.
int firstParameter(const std::string& params) {
    // atoi stops at the first byte that is not a digit, so a modifier after ";" is ignored.
    return std::atoi(params.c_str());
}

// Keys named by a final letter, for CSI and SS3 alike.
std::optional<unsigned char> letterKey(unsigned char final) {
    using namespace keys::scan;
    switch (final) {
        case 'A': case 'a': return up;
        case 'B': case 'b': return down;
        case 'C': case 'c': return right;
        case 'D': case 'd': return left;
        case 'H': return home;
        case 'F': return end;
        case 'P': return f1;
        case 'Q': return static_cast<unsigned char>(f1 + 1);
        case 'R': return static_cast<unsigned char>(f1 + 2);
        case 'S': return static_cast<unsigned char>(f1 + 3);
        default: return std::nullopt;
    }
}

// Keys named by a number before "~" (xterm, Linux console) or before the
// rxvt modifier finals "^", "$" and "@".
std::optional<unsigned char> numberedKey(int n) {
    using namespace keys::scan;
    switch (n) {
        case 1: case 7: return home;
        case 2: return insert;
        case 3: return del;
        case 4: case 8: return end;
        case 5: return pageUp;
        case 6: return pageDown;
        // The numbering skips 16, hence two ranges: 15 gives f1 + 4 and 17 gives f1 + 5.
        case 11: case 12: case 13: case 14: case 15:
            return static_cast<unsigned char>(f1 + (n - 11));
        case 17: case 18: case 19: case 20: case 21:
            return static_cast<unsigned char>(f1 + 5 + (n - 17));
        case 23: return f11;
        case 24: return f12;
        default: return std::nullopt;
    }
}

// The PC scan code of Alt held with the key that gives `byte`, a printable
// ASCII character; a shifted character counts as its key (US layout).
unsigned char altScanCode(unsigned char byte) {
    using namespace keys::scan;
    // A letter's code is its row's start plus its position: "S" becomes "s", at position 1 of the
    // second row, giving altA + 1.
    static constexpr std::string_view rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr unsigned char rowStarts[] = {altQ, altA, altZ};
    // shifted, plain and plainCodes line up by index and must be changed together: "{" is at 12 in
    // shifted, plain has "[" there, and plainCodes gives 26.
    static constexpr std::string_view shifted = "!@#$%^&*()_+{}:\"~|<>?";
    static constexpr std::string_view plain = "1234567890-=[];'`\\,./";
    static constexpr unsigned char plainCodes[] = {alt1, alt1 + 1, alt1 + 2, alt1 + 3, alt1 + 4, alt1 + 5,
                                                   alt1 + 6, alt1 + 7, alt1 + 8, alt1 + 9, altMinus, altEquals,
                                                   26, 27, 39, 40, 41, 43, 51, 52, 53};
    if (byte == ' ') return altSpace;
    if (byte >= 'A' && byte <= 'Z') byte = static_cast<unsigned char>(byte - 'A' + 'a');
    for (std::size_t r = 0; r < std::size(rows); ++r)
        if (const auto at = rows[r].find(static_cast<char>(byte)); at != std::string_view::npos)
            return static_cast<unsigned char>(rowStarts[r] + at);
    if (const auto at = shifted.find(static_cast<char>(byte)); at != std::string_view::npos)
        byte = static_cast<unsigned char>(plain[at]);
    // The lookup has no check for a miss. It relies on the caller passing printable ASCII only,
    // all of which is covered by the space, the letter rows, shifted and plain.
    return plainCodes[plain.find(static_cast<char>(byte))];
}

bool isPrintable(unsigned char b) { return b >= 0x20 && b <= 0x7E; }

}  // namespace

void KeyDecoder::feed(unsigned char byte, Millis now) {
    // An overdue Escape is settled before the byte is looked at, so a "[" arriving 50 ms or more
    // after it is a key and not the start of a sequence.
    tick(now);
    now_ = now;
    switch (state_) {
        case State::Ground:
            ground(byte);
            return;
        case State::Escape:
            if (byte == '[') {
                state_ = State::Csi;
                params_.clear();
            } else if (byte == 'O') {
                state_ = State::Ss3;
                params_.clear();
            } else if (source_ == Source::Terminal && isPrintable(byte)) {
                // In the same burst as its Escape: Alt and that key.
                emitExtended(altScanCode(byte));
                state_ = State::Ground;
            } else {
                // Escape and then another key.
                emit(keys::character(keys::escape));
                // The state is reset before ground() runs, because ground() may set a new one: a
                // second Escape byte starts waiting in its turn.
                state_ = State::Ground;
                ground(byte);
            }
            return;
        case State::Csi:
            if (params_.empty() && byte == '[') {
                state_ = State::CsiLinux;  // the Linux console's F1 to F5
            } else if (byte == '$' && !params_.empty() &&
                       params_.find_first_not_of("0123456789") == std::string::npos) {
                // "$" is also in the parameter range, so this test has to come before
                // isParameterByte. "ESC [ 3 $" ends here as del.
                finishCsi(byte);  // rxvt's shifted editing keys end in "$"
            } else if (isParameterByte(byte)) {
                params_.push_back(static_cast<char>(byte));
            } else if (isFinalByte(byte)) {
                finishCsi(byte);
            } else {
                // A byte that cannot belong to the sequence ends it without a key and is then
                // decoded afresh, so Ctrl+C still breaks in the middle of a sequence.
                dropSequence();
                ground(byte);
            }
            return;
        case State::CsiLinux:
            state_ = State::Ground;
            // "ESC [ [ C" gives f1 + 2. Another final byte is swallowed with the sequence, while a
            // byte that is not final is decoded afresh.
            if (byte >= 'A' && byte <= 'E') emitExtended(static_cast<unsigned char>(keys::scan::f1 + (byte - 'A')));
            else if (!isFinalByte(byte)) ground(byte);
            return;
        case State::Ss3:
            if (isParameterByte(byte)) {
                params_.push_back(static_cast<char>(byte));
            } else if (isFinalByte(byte)) {
                finishSs3(byte);
            } else {
                dropSequence();
                ground(byte);
            }
            return;
        case State::Utf8:
            if (!isContinuation(byte)) {
                // The interrupting byte is not part of the character. From a pipe, E2 82 41 gives
                // three keys: the two held bytes, then "A".
                settleUtf8Prefix();
                ground(byte);
                return;
            }
            utf8_.push_back(static_cast<char>(byte));
            if (utf8_.size() == utf8Length(static_cast<unsigned char>(utf8_[0]))) {
                const cp437::Decoded d = cp437::decodeUtf8(utf8_);
                const auto b = d.valid ? cp437::byteFor(d.codePoint) : std::nullopt;
                // A valid character that code page 437 lacks gives nothing, even from a pipe; only
                // malformed bytes are settled one by one.
                if (b) emit(keys::character(static_cast<char>(*b)));
                else if (!d.valid) settleUtf8Prefix();  // malformed (overlong, surrogate)
                utf8_.clear();
                state_ = State::Ground;
            }
            return;
    }
}

void KeyDecoder::ground(unsigned char byte) {
    const bool afterCr = afterCarriageReturn_;
    // Cleared by every byte, so only a line feed directly after the carriage return is absorbed:
    // 13 10 10 gives two Enters.
    afterCarriageReturn_ = false;
    if (byte == esc) {
        state_ = State::Escape;
        escapeAt_ = now_;
    } else if (byte == ctrlC) {
        ready_.push_back({Text{}, true});
    } else if (byte == carriageReturn) {
        emit(keys::character(keys::enter));
        afterCarriageReturn_ = true;
    } else if (byte == lineFeed) {
        if (!afterCr) emit(keys::character(keys::enter));
    } else if (byte == deleteByte || byte == keys::backspace) {
        emit(keys::character(keys::backspace));
    } else if (byte == 0) {
        // Ctrl+Space: no key of the program
    } else if (byte < 0x80) {
        emit(keys::character(static_cast<char>(byte)));
    } else if (utf8Length(byte) != 0) {
        utf8_.assign(1, static_cast<char>(byte));
        state_ = State::Utf8;
    } else if (source_ == Source::Pipe) {
        emit(keys::character(static_cast<char>(byte)));
    }
}

void KeyDecoder::settleUtf8Prefix() {
    // Bytes that did not make a character: from a pipe they are keys of
    // their own (code page 437 input), from a terminal they are noise.
    if (source_ == Source::Pipe)
        for (const char c : utf8_) emit(keys::character(c));
    utf8_.clear();
    state_ = State::Ground;
}

void KeyDecoder::emitExtended(unsigned char scanCode) { emit(keys::extended(scanCode)); }

void KeyDecoder::dropSequence() {
    params_.clear();
    state_ = State::Ground;
}

void KeyDecoder::finishCsi(unsigned char final) {
    // Terminal reports carry these marks. Without the test, the reply "ESC [ ? 1 ; 2 c" would have
    // the number 0 and the letter "c", and act as the right arrow.
    const bool privateMode = !params_.empty() && (params_[0] == '<' || params_[0] == '?' ||
                                                  params_[0] == '>' || params_[0] == '=');
    const int n = firstParameter(params_);
    std::optional<unsigned char> scanCode;
    if (!privateMode) {
        if (final == '~' || final == '^' || final == '$' || final == '@') scanCode = numberedKey(n);
        else if (n <= 1) scanCode = letterKey(final);  // "ESC [ A" or "ESC [ 1 ; 5 A"
    }
    // This clears params_, so the number and the private mark must have been read before.
    dropSequence();
    if (scanCode) emitExtended(*scanCode);
}

// Parameters are discarded unread, so a modified key counts as the plain one. On the keypad, "p"
// to "y" are the digits 0 to 9: "r" gives "2".
void KeyDecoder::finishSs3(unsigned char final) {
    dropSequence();
    if (final == 'M') {  // keypad Enter in application mode
        emit(keys::character(keys::enter));
    } else if (final >= 'p' && final <= 'y') {
        emit(keys::character(static_cast<char>('0' + (final - 'p'))));
    } else if (final >= 'j' && final <= 'o') {
        emit(keys::character("*+,-./"[final - 'j']));
    } else if (final == 'X') {
        emit(keys::character('='));
    } else if (const auto scanCode = letterKey(final)) {
        emitExtended(*scanCode);
    }
}

void KeyDecoder::tick(Millis now) {
    // Only a lone Escape times out; once "[" or "O" has followed, the sequence waits for its next
    // byte however long that takes. An Escape received at 100 becomes a key at 150, not at 149.
    if (state_ == State::Escape && source_ == Source::Terminal && now - escapeAt_ >= escapeTimeout) {
        emit(keys::character(keys::escape));
        state_ = State::Ground;
    }
}

void KeyDecoder::finish() {
    switch (state_) {
        case State::Escape: emit(keys::character(keys::escape)); break;
        case State::Utf8: settleUtf8Prefix(); break;
        // An unfinished CSI or SS3 sequence gives no key at the end of the input.
        default: break;
    }
    params_.clear();
    state_ = State::Ground;
}

std::optional<DecodedKey> KeyDecoder::take() {
    if (ready_.empty()) return std::nullopt;
    DecodedKey key = std::move(ready_.front());
    ready_.pop_front();
    return key;
}

std::optional<KeyDecoder::Millis> KeyDecoder::deadline() const {
    // The first time at which the test in tick() succeeds, so a caller that sleeps until then need
    // not poll.
    if (state_ == State::Escape && source_ == Source::Terminal) return escapeAt_ + escapeTimeout;
    return std::nullopt;
}

}  // namespace veldris
