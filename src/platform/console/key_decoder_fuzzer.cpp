// Feeds arbitrary bytes with arbitrary gaps to the key decoder; every key
// that comes out must be one byte or 0 and a scan code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/console/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using veldris::KeyDecoder;
    const auto source = size > 0 && (data[0] & 1) ? KeyDecoder::Source::Pipe : KeyDecoder::Source::Terminal;
    KeyDecoder decoder(source);
    KeyDecoder::Millis now = 0;
    for (std::size_t i = 1; i < size; ++i) {
        now += data[i] & 0x3F;  // the low bits double as the gap before the byte
        decoder.feed(data[i], now);
        while (auto key = decoder.take()) {
            const bool wellFormed = key->operatorBreak ? key->key.empty()
                                    : key->key.size() == 1 || (key->key.size() == 2 && key->key[0] == '\0');
            if (!wellFormed) std::abort();
        }
    }
    decoder.finish();
    return 0;
}
