// Times the comparison view's rebuilds, sorts and one screen of cell texts over N merged rows in memory.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "common/user_locale.h"
#include "core/folder_order.h"
#include "core/merge_engine.h"
#include "core/view_cells.h"
#include "core/view_rows.h"

namespace {

using Clock = std::chrono::steady_clock;
using pellwick::DateTime;

// The clock is a steady one, so a change of the system time during a run cannot bend a figure.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the work three times and keeps the shortest time, so a pause in one run does not count. The
// work must give the same result when repeated, because its side effects happen three times. The
// starting value of 1e12 ms is far above a real measurement, so the first run replaces it.
template <typename Work>
double BestOfThree(Work work) {
    double best = 1e12;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        work();
        best = std::min(best, MillisecondsSince(start));
    }
    return best;
}

// A site of `files` files, 100 to a folder, on both sides; about one file in 20 differs in size, one in 50
// is only local and one in 50 only on the server.
void BuildState(pellwick::ComparisonState& state, long files) {
    static const char* const kStems[] = {"index", "Image", "style", "thumb", "photo", "Script", "résumé"};
    static const char* const kExtensions[] = {".php", ".html", ".css", ".jpg", ".js", ".png"};
    // The fixed seed repeats the same draws in each run, so figures from different runs describe
    // the same tree.
    std::mt19937 random(7);
    const DateTime date = 45000.5;
    state.LocalRootDir = "/home/user/site/";
    state.RemoteRootDir = "/var/www/site/";
    const std::int32_t localRoot = state.Local.AddDirectory(state.LocalRootDir, 0);
    const std::int32_t remoteRoot = state.Remote.AddDirectory(state.RemoteRootDir, 0);
    std::int32_t localDir = localRoot;
    std::int32_t remoteDir = remoteRoot;
    for (long i = 0; i < files; ++i) {
        // The first 100 files stay in the root, then each hundred opens a folder of the same name
        // on both sides. File 100 opens "pages/1/" and file 300 opens "img/3/", so a third of the
        // folders fall under "img/".
        if (i % 100 == 0 && i > 0) {
            const std::string folder = (i % 300 == 0 ? "img/" : "pages/") + std::to_string(i / 100) + "/";
            localDir = state.Local.AddDirectory(state.LocalRootDir + folder, 2);
            remoteDir = state.Remote.AddDirectory(state.RemoteRootDir + folder, 2);
        }
        // The running number keeps names unique although stems and extensions repeat.
        const std::string name =
            std::string(kStems[random() % 7]) + "_" + std::to_string(i) + kExtensions[random() % 6];
        const std::int64_t size = static_cast<std::int64_t>(random() % 200000);
        // One draw from 0 to 99 decides the file's fate: 0 and 1 exist only on the server, 2 and 3
        // only locally, 4 to 8 on both sides with the server copy 10 bytes larger, and the rest on
        // both with equal sizes. A draw of 5 with size 1200 gives 1200 locally and 1210 on the
        // server.
        const auto kind = static_cast<unsigned>(random() % 100);
        if (kind >= 2) {
            state.Local.AddFile(name, localDir, size, date);
        }
        if (kind < 2 || kind >= 4) {
            state.Remote.AddFile(name, remoteDir, kind < 9 ? size + 10 : size, date);
        }
    }
    // Each side's records are sorted by its folder order before the merge. The orders are moved
    // into the merge last, because sorting still needs them.
    pellwick::FolderOrder remoteFolders = pellwick::OrderFolders(state.Remote, state.RemoteRootDir);
    pellwick::SortFileRecords(state.Remote.Files, remoteFolders);
    pellwick::FolderOrder localFolders = pellwick::OrderFolders(state.Local, state.LocalRootDir);
    pellwick::SortFileRecords(state.Local.Files, localFolders);
    const pellwick::UploadRecords uploads;
    pellwick::RemoteFileRecords remotes;
    pellwick::MergeTrees(state, std::move(remoteFolders), std::move(localFolders), uploads, remotes);
}

}  // namespace

int main(int argc, char** argv) {
    const long files = argc > 1 ? std::atol(argv[1]) : 1000000;
    pellwick::SetUserLocale("en_US");
    pellwick::ComparisonState state;
    auto start = Clock::now();
    BuildState(state, files);
    std::cout << "merged rows: " << state.MergedRows.size() << " (built in " << MillisecondsSince(start)
              << " ms)\n";

    pellwick::ViewRows rows(state);
    pellwick::ViewFilter flat;
    flat.flatView = true;
    flat.showServer = true;
    start = Clock::now();
    // Timed once and apart, since the one-off work named in the label would vanish from a best of
    // three.
    rows.Rebuild(flat);
    std::cout << "first rebuild (folder facts taken): " << MillisecondsSince(start) << " ms\n";
    std::cout << "status-box rebuild, flat, all statuses (" << rows.Count()
              << " rows): " << BestOfThree([&] { rows.Rebuild(flat); }) << " ms\n";
    pellwick::ViewFilter modified = flat;
    modified.showIdentical = false;
    // The row count is read after the timed work, as the stream operands are evaluated left to
    // right, so it belongs to this filter and not to the one before.
    std::cout << "status-box rebuild, modified and one-sided only: "
              << BestOfThree([&] { rows.Rebuild(modified); }) << " ms (" << rows.Count() << " rows)\n";
    pellwick::ViewFilter keywords = flat;
    keywords.keywords = "img -thumb";
    std::cout << "keyword rebuild \"img -thumb\": " << BestOfThree([&] { rows.Rebuild(keywords); }) << " ms ("
              << rows.Count() << " rows)\n";
    pellwick::ViewFilter folder;
    // This folder exists only when more than 500000 files are asked for: file 500000 opens folder
    // 5000, and 500000 % 300 is 200, which puts it under "pages/".
    folder.path = "pages/5000/";
    std::cout << "folder-mode rebuild: " << BestOfThree([&] { rows.Rebuild(folder); }) << " ms ("
              << rows.Count() << " rows)\n";

    // Puts all rows back after the folder filter, so the sorts below work on the full list.
    rows.Rebuild(flat);
    start = Clock::now();
    rows.ClickColumn(pellwick::kColLocalFile);
    std::cout << "first sort by name (collation ranks taken): " << MillisecondsSince(start) << " ms\n";
    std::cout << "sort by name: " << BestOfThree([&] { rows.SortAgain(); }) << " ms\n";
    // The click itself stays outside the timing, so only the repeated sort is measured.
    rows.ClickColumn(pellwick::kColLocalSize);
    std::cout << "sort by size: " << BestOfThree([&] { rows.SortAgain(); }) << " ms\n";

    pellwick::CellOptions options;
    // A fixed present moment keeps the texts independent of the day of the run.
    options.now = 46000;
    // Adding up the lengths makes use of each text, so the work cannot be dropped as unused. The
    // sum runs on over all three repeats.
    std::size_t characters = 0;
    const double screen = BestOfThree([&] {
        // Starts in the middle of the list and stops at its end if fewer than 50 rows remain: with
        // 60 rows it covers positions 30 to 59.
        const std::size_t top = rows.Count() / 2;
        for (std::size_t position = top; position < top + 50 && position < rows.Count(); ++position) {
            for (int column = 0; column < pellwick::kViewColumnCount; ++column) {
                characters += pellwick::CellText(state, rows.RowAt(position), column, options).size();
            }
        }
    });
    std::cout << "cell texts of one screen (50 rows x 15 columns): " << screen << " ms (" << characters
              << " characters)\n";

    // Divides by all merged rows, not by the rows that the current filter shows.
    const double perRow =
        static_cast<double>(rows.MemoryBytes()) / static_cast<double>(state.MergedRows.size());
    std::cout << "view memory: " << rows.MemoryBytes() << " bytes, " << perRow
              << " bytes per merged row beyond the comparison's own rows\n";
    return 0;
}
