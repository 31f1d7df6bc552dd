// Times the comparison phases on a generated site and sets them beside `find` over the same tree.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "common/text_files.h"
#include "core/compare_job.h"
#include "core/local_scan.h"
#include "core/merge_engine.h"
#include "core/snapshot_reader.h"
#include "site_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's peak resident memory in MB, from the kernel's process status.
double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return -1;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

double TimeFind(const std::string& root) {
    const auto start = Clock::now();
    if (std::system(("find " + Quoted(root) + " -printf '%s %T@ %p\\n' >/dev/null").c_str()) != 0)
        std::cerr << "find failed\n";
    return SecondsSince(start);
}

void Print(const char* what, double seconds) {
    std::cout << std::left << std::setw(26) << what << std::right << std::fixed << std::setprecision(3)
              << std::setw(8) << seconds << " s\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t files = 1000000;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/pellwick-bench-compare";
    bool generateOnly = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--files" && i + 1 < argc) {
            files = std::stoul(argv[++i]);
        } else if (arg == "--folder" && i + 1 < argc) {
            folder = argv[++i];
        } else if (arg == "--generate-only") {
            generateOnly = true;
        } else {
            std::cerr << "usage: bench_compare [--files N] [--folder DIR]\n";
            return 2;
        }
    }
    if (generateOnly) {
        pellwick::bench::GenerateSite(folder, files);
        return 0;
    }
    // Generated in a child process, so the generator's memory stays out of the peak below.
    const std::string generate =
        Quoted(argv[0]) + " --generate-only --files " + std::to_string(files) + " --folder " + Quoted(folder);
    if (std::system(generate.c_str()) != 0) {
        std::cerr << "generating the site failed\n";
        return 1;
    }
    const pellwick::bench::GeneratedSite site = pellwick::bench::GenerateSite(folder, files);

    pellwick::ComparisonState state;
    state.LocalRootDir = site.localRoot;
    state.RemoteRootDir = site.remoteRoot;
    state.SnapshotFn = site.snapshotPath;
    pellwick::UploadRecords uploads;
    pellwick::RemoteFileRecords remotes;

    TimeFind(site.localRoot);  // warms the file cache

    // The phases one by one, as the worker runs them.
    auto start = Clock::now();
    pellwick::ScanLocalTree(state.LocalRootDir, state.Local, state.CancelFlag, state.Progress);
    const double scan = SecondsSince(start);
    start = Clock::now();
    std::vector<std::string> lines;
    if (!pellwick::LoadTextFileAuto(lines, state.SnapshotFn)) {
        std::cerr << "cannot read " << state.SnapshotFn << "\n";
        return 1;
    }
    const double load = SecondsSince(start);
    start = Clock::now();
    if (pellwick::ReadSnapshotTree(lines, state.Remote, state.CancelFlag, state.Progress)) {
        std::cerr << "the snapshot is damaged\n";
        return 1;
    }
    const double parse = SecondsSince(start);
    std::vector<std::string>().swap(lines);
    start = Clock::now();
    pellwick::SortFileRecords(state.Remote.Files);
    const double sortRemote = SecondsSince(start);
    start = Clock::now();
    pellwick::SortFileRecords(state.Local.Files);
    const double sortLocal = SecondsSince(start);
    start = Clock::now();
    pellwick::MergeTrees(state, uploads, remotes);
    const double merge = SecondsSince(start);

    std::size_t byStatus[7] = {};
    for (const pellwick::TMergedFileRecord& row : state.MergedRows) {
        if (row.IsFileRow())
            ++byStatus[static_cast<int>(row.Status)];
    }
    std::cout << "files: local " << state.Local.Files.size() << ", remote " << state.Remote.Files.size()
              << "; folders: local " << state.Local.Dirs.size() << ", remote " << state.Remote.Dirs.size()
              << "; rows " << state.MergedRows.size() << "\n"
              << "file rows: identical " << byStatus[0] << ", updated " << byStatus[1] << ", local-only "
              << byStatus[2] << ", server-only " << byStatus[3] << "\n";
    const double treeMb = static_cast<double>((state.Local.Files.capacity() + state.Remote.Files.capacity()) *
                                                  sizeof(pellwick::TFileRecord) +
                                              state.Local.PoolBytes() + state.Remote.PoolBytes()) /
                          1048576.0;
    const double rowsMb =
        static_cast<double>(state.MergedRows.capacity() * sizeof(pellwick::TMergedFileRecord)) / 1048576.0;
    std::cout << std::fixed << std::setprecision(1) << "memory: trees " << treeMb << " MB, rows " << rowsMb
              << " MB\n";

    Print("local scan", scan);
    Print("snapshot load", load);
    Print("snapshot parse", parse);
    Print("sort remote", sortRemote);
    Print("sort local", sortLocal);
    Print("merge", merge);
    Print("sorts + merge", sortRemote + sortLocal + merge);

    // The whole run on its worker, side by side with find; best of two each.
    double bestRun = 1e9, bestFind = 1e9;
    for (int round = 0; round < 2; ++round) {
        bestFind = std::min(bestFind, TimeFind(site.localRoot));
        pellwick::CompareTreesHooks hooks;
        start = Clock::now();
        if (pellwick::CompareTrees(state, uploads, remotes, hooks) != pellwick::CompareOutcome::Completed) {
            std::cerr << "the comparison did not complete\n";
            return 1;
        }
        bestRun = std::min(bestRun, SecondsSince(start));
    }
    Print("whole comparison", bestRun);
    Print("find -printf", bestFind);
    std::cout << std::fixed << std::setprecision(2) << "ratio to find            " << bestRun / bestFind
              << "\n"
              << std::setprecision(1) << "peak memory              " << PeakMemoryMb() << " MB\n";
    return 0;
}
