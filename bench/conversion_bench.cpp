// Times both conversion stages on one contest data file, with the screen
// echo going into the console model (no terminal), group 3, 35 contacts
// per page, no form feed, margin 0.
//
//     conversion_bench <data file> <work directory> [runs]
//
// The intermediate file and BENCH.LOG are written in the work directory.
// Prints the best of `runs` (default 5) for each stage and for the whole.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "convert/field_splitter.h"
#include "app/write_outputs.h"
#include "platform/console/key_source.h"
#include "platform/console/screen_model.h"

using namespace veldris;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: conversion_bench <data file> <work directory> [runs]\n");
        return 2;
    }
    const std::string source = std::filesystem::absolute(argv[1]).string();
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    using Clock = std::chrono::steady_clock;
    double best1 = 1e9, best2 = 1e9, bestAll = 1e9;
    for (int i = 0; i < runs; ++i) {
        ScreenModel screen;
        ScriptedKeys keys;
        Console console(screen, keys);
        FileTable files(argv[2]);
        Program p(console, files);
        p.state.names.sourceFile = source;
        p.state.names.targetFile = "BENCH.LOG";
        p.state.settings = {3, "432 MHz", 35, false, 0};
        try {
            const auto t0 = Clock::now();
            splitDataFile(p);
            const auto t1 = Clock::now();
            writeClubLog(p);
            const auto t2 = Clock::now();
            best1 = std::min(best1, std::chrono::duration<double>(t1 - t0).count());
            best2 = std::min(best2, std::chrono::duration<double>(t2 - t1).count());
            bestAll = std::min(bestAll, std::chrono::duration<double>(t2 - t0).count());
        } catch (const ProgramStop& stop) {
            std::fprintf(stderr, "conversion_bench: the run stopped with status %d\n", stop.exitStatus);
            return 1;
        }
    }
    std::printf("stage 1 %.3f s, stage 2 %.3f s, both %.3f s (best of %d)\n", best1, best2, bestAll, runs);
    return 0;
}
