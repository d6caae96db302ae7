// Runs a fuzz target's entry point over stored inputs, without the fuzzer:
// every file of the directories given (or the files themselves), in name
// order, each in a buffer of exactly its size, as the fuzzer hands it over.
// A target tells a fault by aborting, a sanitizer by its report; either
// ends the program with the input's name written, so a run that returns 0
// has passed every input.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VELDRIS_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define VELDRIS_REPLAY_SANITIZED 1
#endif
#endif
#ifdef VELDRIS_REPLAY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::string current;  // the input being run, for the report of a fault

void reportInput() { std::fprintf(stderr, "replay: the fault came with %s\n", current.c_str()); }

extern "C" void reportAndDie(int signo) {
    reportInput();
    std::signal(signo, SIG_DFL);
    std::raise(signo);
}

std::vector<fs::path> inputsOf(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (!fs::is_directory(argv[i])) {
            inputs.emplace_back(argv[i]);
            continue;
        }
        for (const auto& entry : fs::directory_iterator(argv[i]))
            if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<fs::path> inputs = inputsOf(argc, argv);
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no inputs (usage: %s DIRECTORY|FILE...)\n", argv[0]);
        return 1;
    }
    std::signal(SIGABRT, reportAndDie);
    std::signal(SIGSEGV, reportAndDie);
    std::signal(SIGFPE, reportAndDie);
    std::signal(SIGILL, reportAndDie);
#ifdef VELDRIS_REPLAY_SANITIZED
    __sanitizer_set_death_callback(reportInput);
#endif
    for (const fs::path& input : inputs) {
        current = input.string();
        // Exactly its size: a read past the end is a sanitizer's fault.
        std::error_code ec;
        const auto size = static_cast<std::size_t>(fs::file_size(input, ec));
        const auto data = std::make_unique<char[]>(ec ? 0 : size);
        std::ifstream in(input, std::ios::binary);
        if (ec || !in.read(data.get(), static_cast<std::streamsize>(size))) {
            std::fprintf(stderr, "replay: %s cannot be read\n", current.c_str());
            return 1;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.get()), size);
    }
    std::printf("replay: %zu inputs\n", inputs.size());
    return 0;
}
