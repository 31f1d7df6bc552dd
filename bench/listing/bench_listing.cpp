// Times ListDirectory over a generated tree of N empty files (1000 per folder), in both detail modes.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/directory_listing.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Lists every folder, returning the number of entries seen.
long ListAll(const std::string& root, int folders, pellwick::platform::ListDetail detail) {
    long count = 0;
    for (int f = 0; f < folders; ++f) {
        bool readable = false;
        count += static_cast<long>(
            pellwick::platform::ListDirectory(root + "/d" + std::to_string(f), {}, &readable, detail).size());
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    long files = argc > 1 ? std::atol(argv[1]) : 100000;
    std::string root = (std::filesystem::temp_directory_path() / "pellwick-bench-listing").string();
    // Clears a tree left by a run that ended early, whose files would otherwise be counted too.
    std::filesystem::remove_all(root);
    const int perFolder = 1000;
    // Rounds up, so a last folder that is not full is listed too: 2,500 files give (2,500 + 999) /
    // 1,000 = 3 folders.
    int folders = static_cast<int>((files + perFolder - 1) / perFolder);
    for (long i = 0; i < files; ++i) {
        std::string folder = root + "/d" + std::to_string(i / perFolder);
        // A folder is created when its first file comes up, at 0, 1,000, 2,000 and so on.
        if (i % perFolder == 0)
            std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of the statement and leaves an empty file.
        std::ofstream(folder + "/file" + std::to_string(i) + ".php");
    }
    // Both modes list the same tree, and the entry count is printed for each, so a mode that
    // misses entries shows up.
    for (auto detail :
         {pellwick::platform::ListDetail::Full, pellwick::platform::ListDetail::NamesAndKinds}) {
        auto start = Clock::now();
        long seen = ListAll(root, folders, detail);
        double seconds = SecondsSince(start);
        std::cout << (detail == pellwick::platform::ListDetail::Full ? "full details    "
                                                                     : "names and kinds ")
                  << seen << " entries in " << seconds << " s ("
                  << static_cast<long>(static_cast<double>(seen) / seconds) << " entries/s)\n";
    }
    std::filesystem::remove_all(root);
    return 0;
}
