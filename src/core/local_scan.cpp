// The recursive local scan with its folder-loop guard.
#include "core/local_scan.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/path_keys.h"

namespace pellwick {
namespace {

struct Totals {
    std::int32_t dirs = 0;
    std::int32_t files = 0;
    std::int64_t size = 0;
};

struct FolderId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

struct Subfolder {
    std::string name;
    std::string key;
    FolderId id;
    bool isLink = false;
};

class LocalScanner {
  public:
    LocalScanner(FileTree& tree, const std::atomic<bool>& cancel, ProgressText& progress,
                 const platform::DirectoryLister& lister, const std::string& root, AgentListing listing)
        : tree_(tree),
          cancel_(cancel),
          progress_(progress),
          lister_(lister),
          listing_(listing),
          ancestorPaths_{root} {}

    Totals Scan(std::string path) {
        if (cancel_.load(std::memory_order_relaxed))
            return {};
        progress_.Set(">" + path);
        if (path.empty() || path.back() != '/')
            path.push_back('/');
        const std::int32_t index = tree_.AddDirectory(path, depth_);

        // An unreadable folder lists nothing, so it keeps zero counts; its problem goes to the caller.
        platform::FolderListing listing = lister_.List(path);
        for (platform::ListingProblem& problem : listing.problems) {
            if (problem.name.empty() || !IsLeftOutName(problem.name, listing_))
                problems_.push_back({path + problem.name, std::move(problem.reason)});
        }
        Totals root;
        std::vector<Subfolder> subfolders;
        for (platform::DirectoryEntry& entry : listing.entries) {
            if (IsLeftOutLocalEntry(entry.name, entry.isDirectory, listing_))
                continue;
            if (entry.isDirectory) {
                std::string key = NameKey(entry.name);
                subfolders.push_back(
                    {std::move(entry.name), std::move(key), {entry.device, entry.inode}, entry.isSymlink});
                continue;
            }
            tree_.AddFile(entry.name, index, entry.size, entry.modifiedLocalDays);
            ++root.files;
            root.size += entry.size;
        }
        listing.entries.clear();
        // Linux lets "Js" and "js" stand side by side: the exact text keeps their order fixed.
        std::sort(subfolders.begin(), subfolders.end(), [](const Subfolder& a, const Subfolder& b) {
            return a.key != b.key ? a.key < b.key : a.name < b.name;
        });

        Totals total = root;
        std::int32_t rootDirs = 0;
        for (Subfolder& sub : subfolders) {
            ++rootDirs;
            ++depth_;
            Totals child;
            if (LeadsBack(path, sub)) {
                tree_.AddDirectory(path + sub.name, depth_);
            } else {
                ancestors_.push_back(sub.id);
                ancestorPaths_.push_back(path + sub.name);
                child = Scan(path + sub.name);
                ancestorPaths_.pop_back();
                ancestors_.pop_back();
            }
            --depth_;
            total.dirs += child.dirs;
            total.files += child.files;
            total.size += child.size;
        }

        TDirectoryRecord& record = tree_.Dirs[static_cast<std::size_t>(index)];
        record.RootFiles = root.files;
        record.RootSize = root.size;
        record.RootDirs = rootDirs;
        record.TotalFiles = total.files;
        record.TotalSize = total.size;
        record.TotalDirs = rootDirs + total.dirs;
        record.level = depth_;
        return {record.TotalDirs, record.TotalFiles, record.TotalSize};
    }

    std::vector<ScanProblem> TakeProblems() { return std::move(problems_); }

  private:
    // True when the subfolder is a folder already on the current path. A listing gives a link's own
    // identity, so a folder link is compared by its target with each folder on the path.
    bool LeadsBack(const std::string& path, const Subfolder& sub) const {
        if (std::find(ancestors_.begin(), ancestors_.end(), sub.id) != ancestors_.end())
            return true;
        if (!sub.isLink)
            return false;
        std::error_code ignored;
        for (const std::string& ancestor : ancestorPaths_) {
            if (std::filesystem::equivalent(path + sub.name, ancestor, ignored))
                return true;
        }
        return false;
    }

    FileTree& tree_;
    const std::atomic<bool>& cancel_;
    ProgressText& progress_;
    const platform::DirectoryLister& lister_;
    const AgentListing listing_;
    std::vector<ScanProblem> problems_;
    std::int32_t depth_ = 0;
    std::vector<FolderId> ancestors_;
    std::vector<std::string> ancestorPaths_;
};

}  // namespace

std::vector<ScanProblem> ScanLocalTree(const std::string& path, FileTree& tree,
                                       const std::atomic<bool>& cancel, ProgressText& progress,
                                       const platform::DirectoryLister& lister, AgentListing listing) {
    LocalScanner scanner(tree, cancel, progress, lister, path, listing);
    scanner.Scan(path);
    return scanner.TakeProblems();
}

}  // namespace pellwick
