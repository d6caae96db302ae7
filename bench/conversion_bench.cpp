// Times both conversion stages on one contest data file, group 3, 35
// contacts per page, no form feed, margin 0: by default the dialogue's club
// log, with the screen echo going into the console model (no terminal); or
// the output of a batch run, `batch` (the club log), `edi` or `pdf`.
//
//     conversion_bench <data file> <work directory> [runs] [kind]
//
// The intermediate file and BENCH.LOG are written in the work directory.
// Prints the best of `runs` (default 5) for each stage and for the whole.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
    const std::string kind = argc > 4 ? argv[4] : "";
    RunPlan plan;
    plan.scoringGroup = 3;
    if (kind == "edi") plan.output = OutputKind::Edi;
    if (kind == "pdf") plan.output = OutputKind::Pdf;
    if (!kind.empty() && kind != "batch" && kind != "edi" && kind != "pdf") {
        std::fprintf(stderr, "conversion_bench: the kind is batch, edi or pdf\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    double best1 = 1e9, best2 = 1e9, bestAll = 1e9;
    // The processor time of stage 2 alone (no wait for the disk).
    double bestCpu2 = 1e9;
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
            const std::clock_t c1 = std::clock();
            if (kind.empty())
                writeClubLog(p);
            else
                writePlannedOutputs(p, plan, {});
            const auto t2 = Clock::now();
            bestCpu2 = std::min(bestCpu2, static_cast<double>(std::clock() - c1) / CLOCKS_PER_SEC);
            best1 = std::min(best1, std::chrono::duration<double>(t1 - t0).count());
            best2 = std::min(best2, std::chrono::duration<double>(t2 - t1).count());
            bestAll = std::min(bestAll, std::chrono::duration<double>(t2 - t0).count());
        } catch (const ProgramStop& stop) {
            std::fprintf(stderr, "conversion_bench: the run stopped with status %d\n", stop.exitStatus);
            return 1;
        }
    }
    std::printf("stage 1 %.3f s, stage 2 %.3f s (processor %.4f s), both %.3f s (best of %d)\n", best1, best2,
                bestCpu2, bestAll, runs);
    return 0;
}
