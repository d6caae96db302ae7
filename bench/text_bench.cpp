// The cost of one conversion call, for the kinds of value the program meets:
// counters and kilometres (whole numbers), settings read from the dialogue,
// and values spread over the whole single-precision range.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "text/numbers.h"

namespace {

using namespace veldris;

// Runs each number conversion over prepared lists of 1024 values, so that a figure is an average
// over many inputs and not the cost of one lucky value. The lists are built before the timed loop
// starts, from a formula or a fixed seed, which keeps runs comparable. overValues() times
// conversions from a float; TextToNumber() times the way back, on texts that numberToText() made
// from the same lists, plus a few handwritten ones.
std::vector<float> wholeNumbers() {
    std::vector<float> v;
    for (int i = 0; i < 1024; ++i) v.push_back(static_cast<float>((i * 7919) % 100000));
    return v;
}

std::vector<float> fractions() {
    // The fixed seed repeats the list from run to run, though the distribution's exact values may
    // differ between standard libraries.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> spread(-1000.0f, 1000.0f);
    std::vector<float> v;
    for (int i = 0; i < 1024; ++i) v.push_back(spread(random));
    return v;
}

// Random bit patterns: exponents from 2^-149 to 2^127, the slow end of the
// exact expansion (tiny values need up to 112 decimal digits).
std::vector<float> anyFloats() {
    std::mt19937 random(2);
    std::vector<float> v;
    while (v.size() < 1024) {
        const float x = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // One pattern in 256 on average is an infinity or a NaN; these are dropped and drawn
        // again, so the loop counts values kept, not draws.
        if (std::isfinite(x)) v.push_back(x);
    }
    return v;
}

// The list must not be empty, as the index wraps by its size. That small step is timed along with
// each call.
template <typename Convert>
void overValues(benchmark::State& state, const std::vector<float>& values, Convert convert) {
    std::size_t i = 0;
    for (auto _ : state) {
        // Keeps the compiler from dropping a conversion whose result nobody reads.
        benchmark::DoNotOptimize(convert(values[i]));
        i = (i + 1) % values.size();
    }
}

void NumberToTextWhole(benchmark::State& s) { overValues(s, wholeNumbers(), numberToText); }
void NumberToTextFraction(benchmark::State& s) { overValues(s, fractions(), numberToText); }
void NumberToTextAnyFloat(benchmark::State& s) { overValues(s, anyFloats(), numberToText); }
void ConsoleNumberTextAnyFloat(benchmark::State& s) { overValues(s, anyFloats(), consoleNumberText); }

// Fixes the picture so that the call takes a single float, as overValues() needs. The whole
// numbers stay below 100000 and so have at most five digits.
const auto kmField = [](float x) { return formatNumericField("#####", x); };
void FormatNumericFieldWhole(benchmark::State& s) { overValues(s, wholeNumbers(), kmField); }
void FormatNumericFieldFraction(benchmark::State& s) { overValues(s, fractions(), kmField); }
void FormatNumericFieldAnyFloat(benchmark::State& s) { overValues(s, anyFloats(), kmField); }

// Takes a second argument, so it can't be registered by itself; the small functions below bind it
// to a list.
void TextToNumber(benchmark::State& state, std::vector<std::string> texts) {
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(textToNumber(texts[i]));
        i = (i + 1) % texts.size();
    }
}

std::vector<std::string> textsOf(const std::vector<float>& values) {
    std::vector<std::string> texts;
    for (const float x : values) texts.push_back(numberToText(x));
    return texts;
}

void TextToNumberWhole(benchmark::State& s) { TextToNumber(s, textsOf(wholeNumbers())); }
void TextToNumberFraction(benchmark::State& s) { TextToNumber(s, textsOf(fractions())); }
void TextToNumberAnyFloat(benchmark::State& s) { TextToNumber(s, textsOf(anyFloats())); }
// Handwritten forms: leading blanks with a long mantissa and an exponent, a &H prefix, and a long
// run of zeros. The time is the mean over the three.
void TextToNumberLongItem(benchmark::State& s) {
    TextToNumber(s, {"  123456789012345678901234.5678E-3", "&HFFFF", "0.000000000000000000001234567"});
}

BENCHMARK(NumberToTextWhole);
BENCHMARK(NumberToTextFraction);
BENCHMARK(NumberToTextAnyFloat);
BENCHMARK(ConsoleNumberTextAnyFloat);
BENCHMARK(TextToNumberWhole);
BENCHMARK(TextToNumberFraction);
BENCHMARK(TextToNumberAnyFloat);
BENCHMARK(TextToNumberLongItem);
BENCHMARK(FormatNumericFieldWhole);
BENCHMARK(FormatNumericFieldFraction);
BENCHMARK(FormatNumericFieldAnyFloat);

}  // namespace

BENCHMARK_MAIN();
