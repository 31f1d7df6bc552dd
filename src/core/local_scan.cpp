// The local scan: folders listed ahead by a few threads, put in the tree in one order with the folder-loop
// guard.
#include "core/local_scan.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <utility>
#include <vector>

#include "common/folders.h"
#include "core/path_keys.h"
#include "platform/processor_count.h"

namespace pellwick {
namespace {

constexpr unsigned kMostScanThreads = 8;
// Files and folders listed but not yet put in the tree, beyond which the listing threads wait: enough to
// keep them busy, little beside the tree itself.
constexpr std::size_t kMostEntriesAhead = 1 << 16;

// Lists a folder tree depth first into a FileTree. Scan appends a folder's record, then its files,
// then calls itself for each subfolder, and fills in the record's counts once the subtree's sums
// have come back. The recursion shares the depth and two stacks describing the current path, which
// LeadsBack checks before each descent. Problems from all levels collect in one list, which
// ScanLocalTree takes at the end.
struct Totals {
    std::int32_t dirs = 0;
    std::int32_t files = 0;
    std::int64_t size = 0;
};

// Both numbers are needed: inode numbers are unique only within one device.
struct FolderId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderId&) const = default;
};

struct Folder;

// What leaves entries out of a listing.
struct LeftOut {
    AgentListing agentListing = AgentListing::Current;
    const platform::IgnoreRules* ignoreRules = nullptr;
    std::size_t rootLength = 0;  // of the root's path, which every folder's path begins with

    bool Entry(const Folder& folder, std::string_view name, bool isDirectory) const;
};

struct Subfolder {
    std::string name;
    std::string key;
    FolderId id;
    bool isLink = false;
    std::unique_ptr<Folder> folder;  // null when it leads back to a folder on its path
};

struct ListedFile {
    std::uint32_t nameLength = 0;
    std::uint32_t keyLength = 0;
    std::int64_t size = 0;
    DateTime modified = 0;
};

// One folder. Its place is fixed when its parent is listed; the listing is filled by whichever thread
// lists it, and read by the scan's thread only once it is marked listed.
struct Folder {
    std::string given;  // as the progress text shows it and the link check compares it: no separator added
    std::string path;   // ending in the separator
    const Folder* parent = nullptr;
    FolderId id;
    bool hasId = false;  // the root's own identity is not on the path, as a subfolder's is
    std::int32_t depth = 0;
    std::vector<std::uint32_t> order;  // the subfolder positions from the root: pre-order sorts by them

    std::string names;  // each file's name followed by its collation key
    std::vector<ListedFile> files;
    std::vector<Subfolder> subfolders;  // in collation order
    std::vector<ScanProblem> problems;
    std::exception_ptr failure;
    bool listed = false;  // guarded by the lister pool's mutex when there is one
};

bool LeftOut::Entry(const Folder& folder, std::string_view name, bool isDirectory) const {
    if (IsLeftOutLocalEntry(name, isDirectory, agentListing))
        return true;
    if (!ignoreRules)
        return false;
    std::string relative = folder.path.substr(rootLength);
    relative.append(name);
    return ignoreRules->IsIgnored(relative, isDirectory);
}

// True when the subfolder is a folder already on the path to it. A listing gives a link's own identity,
// so a folder link is compared by its target with each folder on the path.
bool LeadsBack(const Folder& folder, const Subfolder& sub) {
    for (const Folder* on = &folder; on; on = on->parent) {
        if (on->hasId && on->id == sub.id)
            return true;
    }
    if (!sub.isLink)
        return false;
    std::error_code ignored;
    for (const Folder* on = &folder; on; on = on->parent) {
        if (std::filesystem::equivalent(folder.path + sub.name, on->given, ignored))
            return true;
    }
    return false;
}

void ReadListing(Folder& folder, const platform::DirectoryLister& lister, const LeftOut& leftOut) {
    platform::FolderListing listing = lister.List(folder.path);
    for (platform::ListingProblem& problem : listing.problems) {
        if (problem.name.empty() || (!IsLeftOutName(problem.name, leftOut.agentListing) &&
                                     !leftOut.Entry(folder, problem.name, false)))
            folder.problems.push_back({folder.path + problem.name, std::move(problem.reason)});
    }
    for (platform::DirectoryEntry& entry : listing.entries) {
        if (leftOut.Entry(folder, entry.name, entry.isDirectory))
            continue;
        if (entry.isDirectory) {
            std::string key = NameKey(entry.name);
            folder.subfolders.push_back({std::move(entry.name),
                                         std::move(key),
                                         {entry.device, entry.inode},
                                         entry.isSymlink,
                                         nullptr});
            continue;
        }
        const std::string key = NameKey(entry.name);
        folder.names.append(entry.name).append(key);
        folder.files.push_back({static_cast<std::uint32_t>(entry.name.size()),
                                static_cast<std::uint32_t>(key.size()), entry.size, entry.modifiedLocalDays});
    }
    // Linux lets "Js" and "js" stand side by side: the exact text keeps their order fixed.
    std::sort(folder.subfolders.begin(), folder.subfolders.end(), [](const Subfolder& a, const Subfolder& b) {
        return a.key != b.key ? a.key < b.key : a.name < b.name;
    });
    for (std::uint32_t k = 0; k < folder.subfolders.size(); ++k) {
        Subfolder& sub = folder.subfolders[k];
        if (LeadsBack(folder, sub))
            continue;
        auto child = std::make_unique<Folder>();
        child->given = folder.path + sub.name;
        child->path = child->given + '/';
        child->parent = &folder;
        child->id = sub.id;
        child->hasId = true;
        child->depth = folder.depth + 1;
        child->order = folder.order;
        child->order.push_back(k);
        sub.folder = std::move(child);
    }
}

void List(Folder& folder, const platform::DirectoryLister& lister, const LeftOut& leftOut) {
    try {
        ReadListing(folder, lister, leftOut);
    } catch (...) {
        folder.failure = std::current_exception();
    }
}

// Lists folders on its threads, always the one that comes first in pre-order among those waiting, so that
// the listings run just ahead of the thread that puts them in the tree, and at most kMostEntriesAhead
// ahead. The folder that thread waits for is always first among those waiting (all before it are in the
// tree), so it is listed even when the others are that far ahead.
class ListerPool {
  public:
    ListerPool(unsigned threads, const platform::DirectoryLister& lister, const LeftOut& leftOut,
               Folder& root)
        : lister_(lister), leftOut_(leftOut) {
        waiting_.push(&root);
        for (unsigned k = 0; k < threads; ++k)
            threads_.emplace_back([this] { Work(); });
    }

    ~ListerPool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    ListerPool(const ListerPool&) = delete;
    ListerPool& operator=(const ListerPool&) = delete;

    // Waits for the folder's listing, which the caller then takes out of the count ahead.
    void WaitUntilListed(const Folder& folder) {
        std::unique_lock lock(mutex_);
        if (!folder.listed) {
            awaited_ = &folder;
            work_.notify_all();
            listed_.wait(lock, [&folder] { return folder.listed; });
            awaited_ = nullptr;
        }
        const bool wasFull = entriesAhead_ >= kMostEntriesAhead;
        entriesAhead_ -= EntriesOf(folder);
        if (wasFull && entriesAhead_ < kMostEntriesAhead)
            work_.notify_all();
    }

  private:
    struct LaterInPreOrder {
        bool operator()(const Folder* a, const Folder* b) const { return a->order > b->order; }
    };

    static std::size_t EntriesOf(const Folder& folder) {
        return folder.files.size() + folder.subfolders.size() + 1;
    }

    bool MayListNext() const {
        return !waiting_.empty() && (entriesAhead_ < kMostEntriesAhead || waiting_.top() == awaited_);
    }

    void Work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stopping_ || MayListNext(); });
            if (stopping_)
                return;
            Folder* folder = waiting_.top();
            waiting_.pop();
            lock.unlock();
            List(*folder, lister_, leftOut_);
            lock.lock();
            folder->listed = true;
            entriesAhead_ += EntriesOf(*folder);
            std::size_t added = 0;
            for (Subfolder& sub : folder->subfolders) {
                if (sub.folder) {
                    waiting_.push(sub.folder.get());
                    ++added;
                }
            }
            if (added > 1)
                work_.notify_all();
            else if (added == 1)
                work_.notify_one();
            if (awaited_ == folder)
                listed_.notify_one();
        }
    }

    const platform::DirectoryLister& lister_;
    const LeftOut leftOut_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable listed_;
    std::priority_queue<Folder*, std::vector<Folder*>, LaterInPreOrder> waiting_;
    const Folder* awaited_ = nullptr;
    std::size_t entriesAhead_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

class LocalScanner {
  public:
    LocalScanner(FileTree& tree, const std::atomic<bool>& cancel, ProgressText& progress,
                 const platform::DirectoryLister& lister, const LeftOut& leftOut, ListerPool* pool)
        : tree_(tree),
          cancel_(cancel),
          progress_(progress),
          lister_(lister),
          leftOut_(leftOut),
          pool_(pool) {}

    // Puts the folder and everything below it in the tree; false when the cancel flag stopped it before
    // the end, so that folders below it may still be waiting to be listed.
    bool Put(Folder& folder, Totals& totals) {
        if (cancel_.load(std::memory_order_relaxed))
            return false;
        progress_.Set(">" + folder.given);
        if (pool_)
            pool_->WaitUntilListed(folder);
        else
            List(folder, lister_, leftOut_);
        if (folder.failure)
            std::rethrow_exception(folder.failure);

        // An unreadable folder lists nothing, so it keeps zero counts; its problem goes to the caller.
        const std::int32_t index = tree_.AddDirectory(folder.path, folder.depth);
        for (ScanProblem& problem : folder.problems)
            problems_.push_back(std::move(problem));
        Totals root;
        std::size_t at = 0;
        for (const ListedFile& file : folder.files) {
            const std::string_view name(folder.names.data() + at, file.nameLength);
            const std::string_view key(folder.names.data() + at + file.nameLength, file.keyLength);
            at += file.nameLength + file.keyLength;
            tree_.AddFileWithKey(name, key, index, file.size, file.modified);
            ++root.files;
            root.size += file.size;
        }
        std::string().swap(folder.names);
        std::vector<ListedFile>().swap(folder.files);

        bool complete = true;
        Totals total = root;
        std::int32_t rootDirs = 0;
        for (Subfolder& sub : folder.subfolders) {
            ++rootDirs;
            Totals child;
            if (!sub.folder) {
                tree_.AddDirectory(folder.path + sub.name, folder.depth + 1);
            } else if (Put(*sub.folder, child)) {
                sub.folder.reset();
            } else {
                complete = false;
            }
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
        record.level = folder.depth;
        totals = {record.TotalDirs, record.TotalFiles, record.TotalSize};
        return complete;
    }

    // Moves the list out, so it is meant to be called once, after Scan.
    std::vector<ScanProblem> TakeProblems() { return std::move(problems_); }

  private:
    FileTree& tree_;
    const std::atomic<bool>& cancel_;
    ProgressText& progress_;
    const platform::DirectoryLister& lister_;
    const LeftOut leftOut_;
    ListerPool* const pool_;
    std::vector<ScanProblem> problems_;
};

}  // namespace

unsigned DefaultScanThreads() {
    return std::min(platform::UsableProcessorCount(), kMostScanThreads);
}

std::vector<ScanProblem> ScanLocalTree(const std::string& path, FileTree& tree,
                                       const std::atomic<bool>& cancel, ProgressText& progress,
                                       const platform::DirectoryLister& lister, AgentListing listing,
                                       unsigned threads, const platform::IgnoreRules* ignoreRules) {
    if (threads == 0)
        threads = DefaultScanThreads();
    Folder root;
    root.given = path;
    root.path = WithTrailingBackslash(path, EmptyFolder::IsTheRoot);
    const LeftOut leftOut{listing, ignoreRules, root.path.size()};
    // The pool ends (its threads joined) before the folders it may still be listing.
    std::unique_ptr<ListerPool> pool;
    if (threads > 1 && !cancel.load(std::memory_order_relaxed))
        pool = std::make_unique<ListerPool>(threads, lister, leftOut, root);
    LocalScanner scanner(tree, cancel, progress, lister, leftOut, pool.get());
    Totals totals;
    scanner.Put(root, totals);
    return scanner.TakeProblems();
}

}  // namespace pellwick
