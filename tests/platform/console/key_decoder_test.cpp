/*
 * Feeds byte streams to KeyDecoder and compares the keys it gives back, for its two sources: a
 * terminal, where elapsed time tells a lone Escape from Alt or a key sequence, and a pipe, where
 * only the next byte or the end of input does. The table tests run whole inputs through decode(),
 * while the last two drive the clock by hand. The time is always passed in by the caller, so no
 * test sleeps or depends on the machine's speed.
 */
#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/console/keys.h"

namespace veldris {

// Lets GoogleTest show keys as numbers when a comparison fails. It is found by argument-dependent
// lookup, so it has to stay in the namespace of DecodedKey; in the unnamed namespace below it
// would not be found. The break is tested first because its key text is empty, and an extended key
// shows its second byte, the scan code.
void PrintTo(const DecodedKey& k, std::ostream* os) {
    if (k.operatorBreak) *os << "<break>";
    else if (keys::isExtended(k.key)) *os << "<0 " << int(static_cast<unsigned char>(k.key[1])) << ">";
    else
        for (const char c : k.key) *os << "<" << int(static_cast<unsigned char>(c)) << ">";
}

namespace {

using Source = KeyDecoder::Source;
namespace scan = keys::scan;

DecodedKey ch(unsigned char c) { return {keys::character(static_cast<char>(c)), false}; }
DecodedKey ext(unsigned char code) { return {keys::extended(code), false}; }
// A break carries no key text, only the flag, so it can't be mistaken for a typed byte 3.
const DecodedKey brk{Text{}, true};
const DecodedKey escKey = ch(27);

// Each key with an Escape in front, as a terminal sends Alt and the key.
std::string alt(std::string_view keys) {
    std::string bytes;
    // Every character gets its own Escape: "10" becomes the four bytes ESC 1 ESC 0.
    for (const char c : keys) bytes += {'\x1b', c};
    return bytes;
}

// All bytes at once, then time and the input's end settle what is left.
std::vector<DecodedKey> decode(std::string_view bytes, Source source) {
    // The order matters. Every byte arrives at time 0, so an Escape and the letter after it count
    // as one burst. The tick at 1000 is far past the Escape timeout and releases a lone Escape
    // from a terminal; finish() then settles what time does not, such as a piped Escape or a
    // character cut off in the middle. Only after both are the keys collected.
    KeyDecoder decoder(source);
    std::vector<DecodedKey> out;
    for (const char c : bytes) decoder.feed(static_cast<unsigned char>(c), 0);
    decoder.tick(1000);
    decoder.finish();
    while (auto k = decoder.take()) out.push_back(*k);
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    std::vector<DecodedKey> keys;
};

TEST(KeyDecoder, TerminalBytes) {
    // A line feed is swallowed only directly after a carriage return: in CR LF LF the first LF
    // belongs to the CR and the second is an Enter of its own, which makes two. Literals such as
    // "a\x03" "b" are split because a hex escape takes in every hex digit that follows, so "\x03b"
    // would be a single escape. The NUL case is built with a count because a plain literal would
    // end at the NUL and leave the input empty.
    const std::vector<Case> cases = {
        {"a letter", "a", {ch('a')}},
        {"Enter as CR", "\r", {ch(13)}},
        {"Enter as LF", "\n", {ch(13)}},
        {"CR LF is one Enter", "\r\n", {ch(13)}},
        {"LF CR is two", "\n\r", {ch(13), ch(13)}},
        {"CR CR LF is two", "\r\r\n", {ch(13), ch(13)}},
        {"CR LF LF is two", "\r\n\n", {ch(13), ch(13)}},
        {"Backspace as DEL", "\x7f", {ch(8)}},
        {"Backspace as BS", "\b", {ch(8)}},
        {"Tab", "\t", {ch(9)}},
        {"Ctrl+C breaks", "a\x03" "b", {ch('a'), brk, ch('b')}},
        {"Ctrl+Space gives nothing", std::string(1, '\0'), {}},
        {"a lone Escape", "\x1b", {escKey}},
        {"two Escapes", "\x1b\x1b", {escKey, escKey}},
        {"Alt with letters of each row, either case", alt("xJqpalzm"),
         {ext(45), ext(36), ext(16), ext(25), ext(30), ext(38), ext(44), ext(50)}},
        {"Alt with digits and their shifted signs", alt("10!)-=+"),
         {ext(120), ext(129), ext(120), ext(129), ext(130), ext(131), ext(131)}},
        {"Alt with punctuation and the space bar", alt(",./?;]`\\ "),
         {ext(51), ext(52), ext(53), ext(53), ext(39), ext(27), ext(41), ext(43), ext(57)}},
        {"Escape before a key that is not printable stays Escape", "\x1b\r\x1b\x7f\x1bä",
         {escKey, ch(13), escKey, ch(8), escKey, ch(0x84)}},
        {"arrows, CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {ext(scan::up), ext(scan::down), ext(scan::right), ext(scan::left)}},
        {"arrows, SS3", "\x1bOA\x1bOB\x1bOC\x1bOD", {ext(scan::up), ext(scan::down), ext(scan::right), ext(scan::left)}},
        {"arrows with modifiers", "\x1b[1;5A\x1b[1;2D", {ext(scan::up), ext(scan::left)}},
        {"rxvt shifted and control arrows", "\x1b[a\x1bOd", {ext(scan::up), ext(scan::left)}},
        {"Home and End by letter", "\x1b[H\x1b[F\x1bOH\x1bOF", {ext(scan::home), ext(scan::end), ext(scan::home), ext(scan::end)}},
        {"Home and End by number", "\x1b[1~\x1b[4~\x1b[7~\x1b[8~", {ext(scan::home), ext(scan::end), ext(scan::home), ext(scan::end)}},
        {"editing block", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {ext(scan::insert), ext(scan::del), ext(scan::pageUp), ext(scan::pageDown)}},
        {"modified editing keys, xterm and rxvt", "\x1b[3;5~\x1b[5^\x1b[6$\x1b[2@", {ext(scan::del), ext(scan::pageUp), ext(scan::pageDown), ext(scan::insert)}},
        {"F1 to F4, SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {ext(59), ext(60), ext(61), ext(62)}},
        {"F1 to F4 with modifiers", "\x1b[1;2P\x1b[1;5S", {ext(59), ext(62)}},
        {"F1 to F5, numbered", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {ext(59), ext(60), ext(61), ext(62), ext(63)}},
        {"F6 to F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {ext(64), ext(65), ext(66), ext(67), ext(68)}},
        {"F11 and F12", "\x1b[23~\x1b[24;2~", {ext(scan::f11), ext(scan::f12)}},
        {"Linux console F1 to F5", "\x1b[[A\x1b[[E", {ext(59), ext(63)}},
        {"keypad in application mode", "\x1bOM\x1bOp\x1bOy\x1bOk", {ch(13), ch('0'), ch('9'), ch('+')}},
        {"unknown sequences give nothing and swallow nothing after them",
         "\x1b[200~x\x1b[?1;2cy\x1b[<0;10;5Mz\x1b[1;5X\x1bOZ\x1b[99~\x1b[[Z!",
         {ch('x'), ch('y'), ch('z'), ch('!')}},
        {"a sequence broken by Ctrl+C", "\x1b[1;\x03" "a", {brk, ch('a')}},
        {"a sequence broken by Escape starts anew", "\x1b[1\x1b[B", {ext(scan::down)}},
        {"a sequence cut off by the end of input", "\x1b[1;5", {}},
        {"umlauts and sharp s", "ä\xc3\x96ß", {ch(0x84), ch(0x99), ch(0xE1)}},
        {"box drawing and Greek", "─β", {ch(0xC4), ch(0xE1)}},
        {"characters outside the code page are left out", "€a😀b", {ch('a'), ch('b')}},
        {"malformed UTF-8 is dropped", "\x80" "a\xc3" "b\xff\xe0\x80\x80" "c", {ch('a'), ch('b'), ch('c')}},
        {"a character cut off by the end of input", "a\xc3", {ch('a')}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes, Source::Terminal), c.keys) << c.name;
}

TEST(KeyDecoder, PipedBytes) {
    // A pipe differs from a terminal in two ways here. Escape and a letter stay two keys instead
    // of becoming Alt, and bytes that don't form UTF-8 are kept as keys instead of dropped: C3
    // before "a" gives C3 and "a", where a terminal gives only "a".
    const std::vector<Case> cases = {
        {"Escape at the end of the input", "ab\x1b", {ch('a'), ch('b'), escKey}},
        {"Escape and a letter", "\x1bx", {escKey, ch('x')}},
        {"Escape before a sequence's opener starts it", "\x1b[A\x1bOP", {ext(scan::up), ext(59)}},
        {"CR LF is one Enter", "a\r\nb\nc\r", {ch('a'), ch(13), ch('b'), ch(13), ch('c'), ch(13)}},
        {"UTF-8 becomes code page bytes", "Grüße", {ch('G'), ch('r'), ch(0x81), ch(0xE1), ch('e')}},
        {"bytes that are not UTF-8 are keys of their own", "\x81\x84\xe1\r", {ch(0x81), ch(0x84), ch(0xE1), ch(13)}},
        {"a cut-off UTF-8 start is kept as bytes", "\xc3" "a\xe2\x82", {ch(0xC3), ch('a'), ch(0xE2), ch(0x82)}},
        {"Ctrl+C breaks", "\x03", {brk}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes, Source::Pipe), c.keys) << c.name;
}

TEST(KeyDecoder, LoneEscapeWaitsForItsTimeout) {
    // One decoder serves all the steps below, so each step takes every key it caused before the
    // next begins. The timeout is 50: an Escape at 100 is due at 150, still held at 149 and
    // released at exactly 150.
    KeyDecoder d(Source::Terminal);
    d.feed(0x1b, 100);
    EXPECT_EQ(d.deadline(), 150);
    d.tick(149);
    EXPECT_FALSE(d.hasKey());
    d.tick(150);
    EXPECT_EQ(d.take(), escKey);
    EXPECT_FALSE(d.deadline());

    // A sequence's bytes within the timeout make a key, never an Escape.
    d.feed(0x1b, 200);
    // At 249 the Escape is 49 old, so "[" still joins it. From then on there is no deadline: an
    // opened sequence waits for its last byte however long that takes, and the tick at 5000 must
    // not release an Escape.
    d.feed('[', 249);
    EXPECT_FALSE(d.deadline());
    d.tick(5000);
    EXPECT_FALSE(d.hasKey());
    d.feed('A', 5000);
    EXPECT_EQ(d.take(), ext(scan::up));
    EXPECT_FALSE(d.hasKey());

    // A "[" that comes too late is a key of its own after the Escape.
    d.feed(0x1b, 6000);
    // Exactly 50 later is already too late. No tick comes in between, so feed() itself has to
    // settle the overdue Escape before it looks at the new byte.
    d.feed('[', 6050);
    EXPECT_EQ(d.take(), escKey);
    EXPECT_EQ(d.take(), ch('['));

    // So is a letter: only in the same burst is it Alt and the letter.
    d.feed(0x1b, 7000);
    // The same limit from both sides: 49 after the Escape gives Alt and x, scan code 45, while 50
    // after it gives two keys.
    d.feed('x', 7049);
    EXPECT_EQ(d.take(), ext(45));
    d.feed(0x1b, 8000);
    d.feed('x', 8050);
    EXPECT_EQ(d.take(), escKey);
    EXPECT_EQ(d.take(), ch('x'));
}

TEST(KeyDecoder, PipedEscapeWaitsForTheNextByteNotForTime) {
    KeyDecoder d(Source::Pipe);
    d.feed(0x1b, 0);
    // Without a deadline a caller has no reason to wake up for this Escape, and even a very late
    // tick leaves it held. The "q" decides it: it opens no sequence, so both come out as keys,
    // Escape first.
    EXPECT_FALSE(d.deadline());
    d.tick(100000);
    EXPECT_FALSE(d.hasKey());
    d.feed('q', 100001);
    EXPECT_EQ(d.take(), escKey);
    EXPECT_EQ(d.take(), ch('q'));
}

}  // namespace
}  // namespace veldris
