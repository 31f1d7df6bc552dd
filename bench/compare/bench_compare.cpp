// Times the comparison phases on a generated site and sets them beside `find` over the same tree.
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "core/compare_job.h"
#include "core/local_scan.h"
#include "core/merge_engine.h"
#include "core/snapshot_file_lines.h"
#include "core/snapshot_reader.h"
#include "platform/memory_release.h"
#include "site_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A figure of the process's memory in MB from the kernel's process status: "VmHWM:" (peak) or "VmRSS:".
double MemoryMb(const std::string& field = "VmHWM:") {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The rfind call with position 0 tests for a prefix. The number after it is in kB and
        // std::stod stops at the unit, so "VmRSS:   20480 kB" gives 20.
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(field.size())) / 1024.0;
    }
    // Reached when the field is not listed or the status file could not be opened. A figure of -1
    // in the output therefore means unknown.
    return -1;
}

// Wraps text as one shell word. A quote inside it closes the word, adds an escaped quote and opens
// the word again, so it's becomes 'it'\''s'. Paths put into the commands below go through this, or
// a blank or quote in them would split the command.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// CPU seconds (user and system) of the finished child processes so far; steadier than wall time when
// other work shares the machine.
double ChildrenCpuSeconds() {
    rusage usage{};
    // The kernel adds a child's time here once it has been waited for, so a reading belongs after
    // std::system or pclose has returned.
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Printing size and time makes find read the details of each file, not just its name, which is
// what a scan has to do as well. The time includes starting the shell. A failure is reported on
// std::cerr, and the time is returned all the same.
double TimeFind(const std::string& root) {
    const auto start = Clock::now();
    if (std::system(("find " + Quoted(root) + " -printf '%s %T@ %p\\n' >/dev/null").c_str()) != 0)
        std::cerr << "find failed\n";
    return SecondsSince(start);
}

// residentMb is what the process holds when the phase ends and can fall from one phase to the
// next. peakMb is the highest value since the process started, so it shows a phase's own need only
// where it rises.
struct Phase {
    std::string name;
    double seconds;
    double residentMb;
    double peakMb;
};

// Ends a phase: its time, and the memory right after it.
Phase Done(const char* name, Clock::time_point start) {
    // Braced initializers are evaluated from left to right, so the clock is read before the two
    // passes over the status file and their cost stays out of the phase.
    return {name, SecondsSince(start), MemoryMb("VmRSS:"), MemoryMb()};
}

void Print(const Phase& phase) {
    std::cout << std::left << std::setw(20) << phase.name << std::right << std::fixed << std::setprecision(3)
              << std::setw(8) << phase.seconds << " s   resident " << std::setprecision(0) << std::setw(4)
              << phase.residentMb << " MB, peak so far " << std::setw(4) << phase.peakMb << " MB\n";
}

// std::fixed and the precision stay set on std::cout, while std::setw holds for one field, so the
// widths are given anew for each column.
void Print(const char* what, double seconds) {
    std::cout << std::left << std::setw(20) << what << std::right << std::fixed << std::setprecision(3)
              << std::setw(8) << seconds << " s\n";
}

// The caller must have filled in the root folders of the state first, because they are passed on
// to the remote records here. Both the phase run and the whole run load their records this way,
// before their clocks start.
void LoadRecords(const pellwick::bench::GeneratedSite& site, const pellwick::ComparisonState& state,
                 pellwick::UploadRecords& uploads, pellwick::RemoteFileRecords& remotes) {
    uploads.LoadUploadedFiles(site.uploadedFilesPath);
    remotes.SetProjectValues(state.LocalRootDir, state.RemoteRootDir, state.ServerTimeOffsetHours);
    if (remotes.LoadRemoteFilesStats(site.remoteFilesPath).upgraded)
        std::cerr << "the remote file records were in an older form\n";
}

// One comparison as the program runs it; prints its seconds and the process's peak memory in MB.
int RunWhole(const pellwick::bench::GeneratedSite& site, const pellwick::platform::DirectoryLister& lister) {
    pellwick::ComparisonState state;
    state.LocalLister = &lister;
    state.LocalRootDir = site.localRoot;
    state.RemoteRootDir = site.remoteRoot;
    state.SnapshotFn = site.snapshotPath;
    pellwick::UploadRecords uploads;
    pellwick::RemoteFileRecords remotes;
    LoadRecords(site, state, uploads, remotes);
    const auto start = Clock::now();
    const pellwick::Result<pellwick::CompareOutcome> result = pellwick::CompareTrees(state, uploads, remotes);
    if (!result || *result != pellwick::CompareOutcome::Completed)
        return 1;
    const double seconds = SecondsSince(start);
    std::cout << seconds << " " << MemoryMb() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t files = 1000000;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder;
    bool generateOnly = false;
    bool wholeRun = false;
    bool inMemory = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--files" && i + 1 < argc) {
            files = std::stoul(argv[++i]);
        } else if (arg == "--folder" && i + 1 < argc) {
            folder = argv[++i];
        } else if (arg == "--generate-only") {
            generateOnly = true;
        } else if (arg == "--whole-run") {
            wholeRun = true;
        } else if (arg == "--in-memory") {
            inMemory = true;
        } else {
            std::cerr << "usage: bench_compare [--files N] [--folder DIR] [--in-memory]\n";
            return 2;
        }
    }
    if (folder.empty()) {
        folder = std::string(tmp && *tmp ? tmp : "/tmp") +
                 (inMemory ? "/pellwick-bench-compare-memory" : "/pellwick-bench-compare");
    }
    const std::string options = " --files " + std::to_string(files) + " --folder " + Quoted(folder) +
                                (inMemory ? " --in-memory" : "");
    if (generateOnly) {
        pellwick::bench::GenerateSite(folder, files, inMemory);
        return 0;
    }
    // Generated in a child process, so the generator's memory stays out of the peaks below; the site
    // found in place then costs nothing.
    if (!wholeRun && std::system((Quoted(argv[0]) + " --generate-only" + options).c_str()) != 0) {
        std::cerr << "generating the site failed\n";
        return 1;
    }
    const pellwick::bench::GeneratedSite site = pellwick::bench::GenerateSite(folder, files, inMemory);
    const pellwick::bench::GeneratedSiteLister generatedLister(site.localRoot, files);
    const pellwick::platform::DirectoryLister& lister =
        inMemory ? static_cast<const pellwick::platform::DirectoryLister&>(generatedLister)
                 : pellwick::platform::SystemDirectoryLister();
    if (wholeRun)
        return RunWhole(site, lister);

    pellwick::ComparisonState state;
    state.LocalLister = &lister;
    state.LocalRootDir = site.localRoot;
    state.RemoteRootDir = site.remoteRoot;
    state.SnapshotFn = site.snapshotPath;
    pellwick::UploadRecords uploads;
    pellwick::RemoteFileRecords remotes;
    LoadRecords(site, state, uploads, remotes);

    if (!inMemory)
        TimeFind(site.localRoot);  // warms the file cache

    // The phases one by one, in the worker's order; there the snapshot's lines are read, and the rows
    // prepared, on a second thread beside the local scan.
    std::vector<Phase> phases;
    auto start = Clock::now();
    // The one-thread scan first, as the threaded one is measured against it; its tree is let go.
    start = Clock::now();
    {
        pellwick::FileTree single;
        const std::vector<pellwick::ScanProblem> problems =
            pellwick::ScanLocalTree(state.LocalRootDir, single, state.CancelFlag, state.Progress, lister,
                                    pellwick::AgentListing::Current, 1);
    }
    pellwick::platform::ReleaseFreedMemory();
    phases.push_back(Done("local scan, 1 thr", start));
    start = Clock::now();
    state.ScanProblems =
        pellwick::ScanLocalTree(state.LocalRootDir, state.Local, state.CancelFlag, state.Progress, lister);
    phases.push_back(
        Done(("local scan, " + std::to_string(pellwick::DefaultScanThreads()) + " thr").c_str(), start));
    for (const pellwick::ScanProblem& problem : state.ScanProblems)
        std::cerr << pellwick::ScanProblemText(problem) << "\n";
    start = Clock::now();
    pellwick::SnapshotFileLines snapshot;
    if (!snapshot.Open(state.SnapshotFn)) {
        std::cerr << "cannot read " << state.SnapshotFn << "\n";
        return 1;
    }
    if (pellwick::ReadSnapshotTree(snapshot, state.RemoteRootDir, state.Remote, state.CancelFlag,
                                   state.Progress)) {
        std::cerr << "the snapshot is damaged\n";
        return 1;
    }
    pellwick::platform::ReleaseFreedMemory();
    phases.push_back(Done("snapshot read", start));
    start = Clock::now();
    pellwick::FolderOrder remoteFolders = pellwick::OrderFolders(state.Remote, state.RemoteRootDir);
    pellwick::SortFileRecords(state.Remote.Files, remoteFolders);
    phases.push_back(Done("sort remote", start));
    start = Clock::now();
    pellwick::FolderOrder localFolders = pellwick::OrderFolders(state.Local, state.LocalRootDir);
    pellwick::SortFileRecords(state.Local.Files, localFolders);
    phases.push_back(Done("sort local", start));
    start = Clock::now();
    pellwick::MergeTrees(state, std::move(remoteFolders), std::move(localFolders), uploads, remotes);
    phases.push_back(Done("merge", start));

    std::size_t byStatus[8] = {};
    for (const pellwick::TMergedFileRecord& row : state.MergedRows) {
        if (row.IsFileRow())
            ++byStatus[static_cast<int>(row.Status)];
    }
    std::cout << "records: uploads " << uploads.Records().size() << ", server files "
              << remotes.Records().size() << "\n";
    std::cout << "files: local " << state.Local.Files.size() << ", remote " << state.Remote.Files.size()
              << "; folders: local " << state.Local.Dirs.size() << ", remote " << state.Remote.Dirs.size()
              << "; rows " << state.MergedRows.size() << "\n"
              << "file rows: identical " << byStatus[0] << ", updated " << byStatus[1] << ", local-only "
              << byStatus[2] << ", server-only " << byStatus[3] << "\n";
    const double treeMb = static_cast<double>((state.Local.Files.capacity() + state.Remote.Files.capacity()) *
                                                  sizeof(pellwick::TFileRecord) +
                                              state.Local.PoolBytes() + state.Remote.PoolBytes()) /
                          1048576.0;
    // Rows are reserved for the most there can be; only the written ones take memory.
    const double rowsMb =
        static_cast<double>(state.MergedRows.size() * sizeof(pellwick::TMergedFileRecord)) / 1048576.0;
    std::cout << std::fixed << std::setprecision(1) << "memory: trees " << treeMb
              << " MB (files, names, keys), rows " << rowsMb << " MB\n";

    for (const Phase& phase : phases)
        Print(phase);
    Print("sorts + merge", phases[3].seconds + phases[4].seconds + phases[5].seconds);

    // The whole run on its worker, side by side with find; best of two each. Each run is a fresh process,
    // so its peak memory is its own.
    double bestRun = 1e9, bestFind = 1e9, runPeak = 0, bestRunCpu = 1e9, bestFindCpu = 1e9;
    for (int round = 0; round < 2; ++round) {
        double cpu = ChildrenCpuSeconds();
        if (!inMemory) {
            bestFind = std::min(bestFind, TimeFind(site.localRoot));
            bestFindCpu = std::min(bestFindCpu, ChildrenCpuSeconds() - cpu);
        }
        const std::string command = Quoted(argv[0]) + " --whole-run" + options;
        cpu = ChildrenCpuSeconds();
        FILE* child = popen(command.c_str(), "r");
        double seconds = 0, peak = 0;
        if (!child || std::fscanf(child, "%lf %lf", &seconds, &peak) != 2 || pclose(child) != 0) {
            std::cerr << "the whole comparison did not complete\n";
            return 1;
        }
        bestRunCpu = std::min(bestRunCpu, ChildrenCpuSeconds() - cpu);
        bestRun = std::min(bestRun, seconds);
        runPeak = std::max(runPeak, peak);
    }
    Print("whole comparison", bestRun);
    Print("  its CPU time", bestRunCpu);
    if (!inMemory) {
        Print("find -printf", bestFind);
        Print("  its CPU time", bestFindCpu);
        std::cout << std::fixed << std::setprecision(2) << "ratio to find            " << bestRun / bestFind
                  << "\n";
    }
    const double perFile = static_cast<double>(files);
    std::cout << std::fixed << std::setprecision(1) << "peak memory, phases      " << MemoryMb() << " MB\n"
              << "peak memory, whole run   " << runPeak << " MB\n"
              << std::setprecision(2) << "per file, whole run      " << bestRun / perFile * 1e6 << " us, "
              << std::setprecision(0) << runPeak * 1048576.0 / perFile << " bytes peak"
              << (inMemory ? " (local tree listed in memory)\n" : "\n");
    return 0;
}
