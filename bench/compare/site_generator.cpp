// Writes the benchmark's site: sparse files with fixed times, and the matching snapshot text.
#include "site_generator.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "platform/file_times.h"

namespace pellwick::bench {
namespace {

// Sets the number of folders: 1,000,000 files make 50,000 folders.
constexpr std::size_t kFilesPerFolder = 20;
// The number of children a folder can have equals the number of names below, so two folders with
// the same parent get different names.
constexpr std::size_t kBranching = 8;
const char* const kFolderNames[kBranching] = {"Alpha", "bravo",   "CHARLIE", "delta",
                                              "Echo",  "foxTrot", "Golf",    "hotel"};
const char* const kPrefixes[] = {"Index",  "page", "Image",  "style",
                                 "Script", "data", "README", "Photo_Large"};
const char* const kExtensions[] = {".html", ".PHP", ".css", ".js", ".png", ".Txt"};

// A fixed scramble of the file number, with the product wrapping at 64 bits. It depends on nothing
// but its argument, so name, size, time and kind of change can be worked out again for any file
// without being stored. Callers add different offsets to the number so that these properties do
// not vary together.
std::uint64_t Mix(std::uint64_t value) {
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    return value;
}

// children holds indexes into the vector of folders, and files holds file numbers, from which the
// functions below derive the rest.
struct Folder {
    std::string relative;  // "" for the root, else ending in "/"
    std::vector<std::size_t> children;
    std::vector<std::size_t> files;
};

// The number inside the name keeps names unique, whichever prefix and extension the scramble
// picks.
std::string FileName(std::size_t i) {
    return std::string(kPrefixes[Mix(i) % 8]) + "-" + std::to_string(i) + kExtensions[Mix(i + 7) % 6];
}

// Sizes run from 0 to 59,999 bytes, so empty files can occur.
std::int64_t FileSize(std::size_t i) {
    return static_cast<std::int64_t>(Mix(i + 3) % 60000);
}

// A whole number of seconds within 300 days, divided by 86,400 because DateTime counts in days. An
// offset of 43,200 seconds adds 0.5, half a day.
DateTime FileTime(std::size_t i) {
    return EncodeDateTime(2024, 1, 1) + static_cast<double>(Mix(i + 5) % (86400 * 300)) / 86400.0;
}

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::size_t FolderCount(std::size_t fileCount) {
    return std::max<std::size_t>(1, fileCount / kFilesPerFolder);
}

void WriteLocalFiles(const GeneratedSite& site, const std::vector<Folder>& folders, std::size_t fileCount) {
    std::cerr << "generating " << fileCount << " files in " << site.localRoot << " ...\n";
    std::filesystem::remove_all(site.localRoot);
    std::filesystem::create_directories(site.localRoot);
    for (std::size_t k = 1; k < folders.size(); ++k)
        std::filesystem::create_directory(site.localRoot + folders[k].relative);

    // Local files: sparse, so a million of them cost inodes but no data blocks.
    for (std::size_t i = 0; i < fileCount; ++i) {
        const std::string path = site.localRoot + folders[i % folders.size()].relative + FileName(i);
        std::ofstream(path, std::ios::binary).close();
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(FileSize(i)));
        if (!platform::SetFileModifiedLocalDays(path, FileTime(i)))
            std::cerr << "cannot set the time of " << path << "\n";
    }
}

void WriteSnapshot(const GeneratedSite& site, const std::vector<Folder>& folders) {
    // The snapshot lists folders in pre-order with subfolders by lower-case name, as the agent does.
    std::ofstream snapshot(site.snapshotPath, std::ios::binary);
    snapshot << "\xEF\xBB\xBF|files.v2|\r\n";
    std::vector<std::size_t> stack{0};
    while (!stack.empty()) {
        const Folder& f = folders[stack.back()];
        stack.pop_back();
        snapshot << "|" << site.remoteRoot << f.relative << "\r\n";
        for (std::size_t i : f.files) {
            const std::uint64_t roll = Mix(i + 11) % 1000;
            if (roll >= 10 && roll < 15)
                continue;  // added locally since the snapshot
            std::int64_t size = FileSize(i);
            DateTime time = FileTime(i);
            if (roll < 5)
                size += 1;
            else if (roll < 10)
                time += 2.0 / 24;
            const std::string date = FormatDateTimeSec(time);
            snapshot << FileName(i) << "|" << size << "|" << date << "|" << date << "|0\r\n";
            if (roll >= 15 && roll < 20)  // removed locally since the snapshot
                snapshot << "Removed-" << i << ".html|" << size << "|" << date << "|" << date << "|0\r\n";
        }
        std::vector<std::size_t> children = f.children;
        std::sort(children.begin(), children.end(), [&](std::size_t a, std::size_t b) {
            return Lower(folders[a].relative) < Lower(folders[b].relative);
        });
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back(*child);
    }
}

// Records of an earlier upload for one file in a hundred, as a project that has been in use holds.
void WriteRecords(const GeneratedSite& site, const std::vector<Folder>& folders, std::size_t fileCount) {
    std::ofstream uploaded(site.uploadedFilesPath, std::ios::binary);
    std::ofstream remote(site.remoteFilesPath, std::ios::binary);
    uploaded << "\xEF\xBB\xBF";
    remote << "\xEF\xBB\xBF";
    // Takes files 7, 107, 207 and so on, so 1,000 files give ten records. With seven files or
    // fewer both record files hold just their byte order mark.
    for (std::size_t i = 7; i < fileCount; i += 100) {
        const std::string relative = folders[i % folders.size()].relative + FileName(i);
        const DateTime time = FileTime(i);
        // The two times lie 60 seconds and 0.2 seconds after the file's own time, written as
        // fractions of a day. Paths are stored in lower case in both record files.
        uploaded << Lower(site.localRoot + relative) << "|-|" << FormatDateTimeMs(time + 60.0 / 86400) << "|"
                 << FormatDateTimeMs(time + 0.2 / 86400) << "\r\n";
        remote << Lower(site.remoteRoot + relative) << "|" << FileSize(i) << "|" << FormatDateTimeMs(time)
               << "||\r\n";
    }
}

}  // namespace

GeneratedSite GenerateSite(const std::string& folder, std::size_t fileCount, bool inMemory) {
    GeneratedSite site;
    site.localRoot = folder + (inMemory ? "/memory-site/" : "/site/");
    site.remoteRoot = "/srv/www/bench/";
    site.snapshotPath = folder + "/bench.snapshot";
    site.uploadedFilesPath = folder + "/bench.uploaded_files";
    site.remoteFilesPath = folder + "/bench.remote_files";

    const std::string marker =
        folder + (inMemory ? "/generated-memory-" : "/generated-") + std::to_string(fileCount);
    if (std::filesystem::exists(marker) && std::filesystem::exists(site.snapshotPath) &&
        std::filesystem::exists(site.uploadedFilesPath) && std::filesystem::exists(site.remoteFilesPath))
        return site;
    // The files are shared by every count: the markers of other counts no longer tell the truth.
    std::error_code ignored;
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.path().filename().string().starts_with("generated-"))
            std::filesystem::remove(entry.path(), ignored);
    }

    const std::size_t folderCount = FolderCount(fileCount);
    std::vector<Folder> folders(folderCount);
    for (std::size_t k = 1; k < folderCount; ++k) {
        std::size_t parent = (k - 1) / kBranching;
        folders[k].relative = folders[parent].relative + kFolderNames[(k - 1) % kBranching] + "/";
        folders[parent].children.push_back(k);
    }
    for (std::size_t i = 0; i < fileCount; ++i)
        folders[i % folderCount].files.push_back(i);

    std::filesystem::create_directories(folder);
    if (inMemory) {
        // The scan lists the tree from GeneratedSiteLister; the root only has to exist.
        std::cerr << "generating the snapshot of " << fileCount << " files in " << folder << " ...\n";
        std::filesystem::remove_all(site.localRoot);
        std::filesystem::create_directories(site.localRoot);
    } else {
        WriteLocalFiles(site, folders, fileCount);
    }
    WriteSnapshot(site, folders);
    WriteRecords(site, folders, fileCount);
    std::ofstream(marker).close();
    return site;
}

GeneratedSiteLister::GeneratedSiteLister(std::string root, std::size_t fileCount)
    : root_(std::move(root)), fileCount_(fileCount), folderCount_(FolderCount(fileCount)) {}

platform::FolderListing GeneratedSiteLister::List(const std::string& folder) const {
    platform::FolderListing listing;
    if (!folder.starts_with(root_)) {
        listing.problems.push_back({"", "No such file or directory"});
        return listing;
    }
    // The folder's number from its path: the children of folder k are 8k + 1 to 8k + 8.
    std::size_t k = 0;
    std::string_view rest = std::string_view(folder).substr(root_.size());
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        const auto* name = std::find(std::begin(kFolderNames), std::end(kFolderNames), part);
        const std::size_t child =
            k * kBranching + 1 + static_cast<std::size_t>(name - std::begin(kFolderNames));
        if (name == std::end(kFolderNames) || child >= folderCount_) {
            listing.problems.push_back({"", "No such file or directory"});
            return listing;
        }
        k = child;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    for (std::size_t i = k; i < fileCount_; i += folderCount_) {
        platform::DirectoryEntry& entry = listing.entries.emplace_back();
        entry.name = FileName(i);
        entry.size = FileSize(i);
        entry.modifiedLocalDays = FileTime(i);
        entry.inode = folderCount_ + i;
    }
    for (std::size_t child = k * kBranching + 1; child <= k * kBranching + kBranching && child < folderCount_;
         ++child) {
        platform::DirectoryEntry& entry = listing.entries.emplace_back();
        entry.name = kFolderNames[(child - 1) % kBranching];
        entry.isDirectory = true;
        entry.inode = child + 1;
    }
    return listing;
}

}  // namespace pellwick::bench
