// The recursive snapshot reader: one nested call per directory line, files parsed in place.
#include "core/snapshot_reader.h"

#include <charconv>
#include <span>
#include <string_view>

#include "common/date_time.h"
#include "common/folders.h"
#include "core/path_keys.h"
#include "core/remote_root_check.h"

namespace pellwick {
namespace {

// Turns snapshot lines into directory and file records, or, given no tree, only looks for the
// first damage. Each directory line starts a nested call that takes the lines below it; a
// directory line that belongs elsewhere is handed back through lineReturned_ and climbs until a
// caller can take it. Totals climb too: a directory's record is filled when its call ends, and its
// parent then adds it to its own counts. Damage or a cancel ends all the nested calls and leaves
// the tree as far as it got.
constexpr std::string_view kFormatMarker = "|files.v2|";
// Above every file system's limit (255 UTF-16 units or 255 bytes), and short enough that the collation key
// of any such name fits in a tree's record.
constexpr std::size_t kLongestName = 1024;

// Cuts control characters as well as spaces. The cast matters where char is signed: UTF-8 bytes
// from 0x80 up would be negative there and be cut off as well.
std::string_view TrimView(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

// Reads text[at] and text[at + 1] unchecked, so the caller must have made sure of the length.
bool ParseTwoDigits(std::string_view text, std::size_t at, int& value) {
    if (text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
        return false;
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return true;
}

// The agent's "yyyy-mm-dd hh:nn:ss" without the general parser's allocations; other forms go to it.
std::optional<DateTime> ParseSnapshotDate(std::string_view text) {
    int century = 0, year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text.size() == 19 && text[4] == '-' && text[7] == '-' && (text[10] == ' ' || text[10] == 'T') &&
        text[13] == ':' && text[16] == ':' && ParseTwoDigits(text, 0, century) &&
        ParseTwoDigits(text, 2, year) && ParseTwoDigits(text, 5, month) && ParseTwoDigits(text, 8, day) &&
        ParseTwoDigits(text, 11, hour) && ParseTwoDigits(text, 14, minute) &&
        ParseTwoDigits(text, 17, second)) {
        // "2024" was read as century 20 and year 24, which gives 2024.
        year += century * 100;
        if (!IsValidDateTime(year, month, day, hour, minute, second))
            return std::nullopt;
        return EncodeDateTime(year, month, day, hour, minute, second);
    }
    // Reached only when the shape differs; a text of the right shape with, say, month 13 has
    // already been turned down above.
    return ParseDateTime(text);
}

// Without a tree it only looks for damage.
class SnapshotReader {
  public:
    SnapshotReader(SnapshotLineSource& lines, std::string_view remoteRoot, FileTree* tree,
                   const std::atomic<bool>& cancel, ProgressText& progress)
        : lines_(lines),
          root_(WithTrailingBackslash(remoteRoot)),
          tree_(tree),
          cancel_(cancel),
          progress_(progress) {}

    // Returns false when the read must stop: damage found, or cancelled.
    bool Read() {
        if (Cancelled())
            return false;
        progress_.Set(">");
        while (NextLine()) {
            const std::string_view line = TrimView(line_);
            if (ListsNothing(line))
                continue;
            if (line.front() != '|') {
                Damage("a file line comes before the first directory line");
                return false;
            }
            // At the top level every directory line starts a new top directory.
            if (!ReadDirectory(std::string(line.substr(1))) || Cancelled())
                return false;
        }
        return true;
    }

    // Stays empty after a cancelled read as after a complete one.
    std::optional<SnapshotDamage> damage;

  private:
    // A directory's own files and folders, and all of theirs below it.
    struct DirectoryCounts {
        // The root counts are for entries directly in the directory, the child counts for
        // everything below its subdirectories.
        std::int32_t rootFiles = 0, rootDirs = 0, childDirs = 0, childFiles = 0;
        std::int64_t rootSize = 0, childSize = 0;
    };

    static bool ListsNothing(std::string_view line) { return line.empty() || line == kFormatMarker; }

    // Relaxed order is enough, as the flag only asks the loops to stop and no other data is read
    // on the strength of it.
    bool Cancelled() const { return cancel_.load(std::memory_order_relaxed); }

    // A directory line and the lines below it; false when the read must stop.
    bool ReadDirectory(const std::string& directory) {
        if (Cancelled())
            return false;
        progress_.Set(">" + directory);
        const std::string path = WithTrailingBackslash(directory, EmptyFolder::IsTheRoot);
        // The root does not lie below itself, so it is let through by the comparison. The test
        // comes before AddDirectory, so a refused folder never gets a record.
        if (path != root_ && !LiesBelowRemoteRoot(path, root_)) {
            Damage("the folder \"" + path + "\" does not lie below the remote root " + root_);
            return false;
        }
        // The record is kept by index and looked up again after the lines are read, because nested
        // calls add to Dirs meanwhile. Without a tree the -1 is never used.
        const std::int32_t index = tree_ ? tree_->AddDirectory(path, depth_) : -1;
        DirectoryCounts counts;
        const bool keepGoing = ReadDirectoryLines(path, index, counts);
        if (tree_)
            StoreCounts(tree_->Dirs[static_cast<std::size_t>(index)], counts);
        return keepGoing;
    }

    // The file lines and subdirectories of the directory, up to the first line of another directory, which
    // is given back for its ancestor.
    bool ReadDirectoryLines(const std::string& path, std::int32_t index, DirectoryCounts& counts) {
        while (NextLine()) {
            const std::string_view line = TrimView(line_);
            if (ListsNothing(line))
                continue;
            if (line.front() == '|') {
                // A copy, since the nested call takes further lines and the view would not outlast
                // them.
                std::string subPath(line.substr(1));
                // After "/www/img/icons/" a line "|/www/js" fits neither that path nor
                // "/www/img/"; both calls hand it back, and the call for "/www/" reads it as a
                // subdirectory.
                if (!subPath.starts_with(path)) {
                    lineReturned_ = true;  // the line belongs to an ancestor
                    return true;
                }
                if (!ReadSubdirectory(subPath, counts))
                    return false;
                continue;
            }
            std::int64_t size = 0;
            if (!AddFileLine(line, path, index, size))
                return false;
            ++counts.rootFiles;
            counts.rootSize += size;
        }
        return true;
    }

    // Adds the subdirectory's totals to its parent's counts.
    bool ReadSubdirectory(const std::string& subPath, DirectoryCounts& counts) {
        // The size before the call is the index the child's record will have. If the child is
        // refused before it gets a record, the size has not grown and the check below skips the
        // adding.
        const std::size_t childIndex = tree_ ? tree_->Dirs.size() : 0;
        ++counts.rootDirs;
        // StoreCounts writes depth_ as the level while the child's call is still running, so it
        // must be raised before the call and put back after it.
        ++depth_;
        const bool keepGoing = ReadDirectory(subPath);
        --depth_;
        if (tree_ && childIndex < tree_->Dirs.size()) {
            const TDirectoryRecord& child = tree_->Dirs[childIndex];
            // The child's total leaves out the child itself, which rootDirs has counted. A root
            // with only "img", which holds two folders, gets 1 + 2 = 3.
            counts.childDirs += child.TotalDirs;
            counts.childFiles += child.TotalFiles;
            counts.childSize += child.TotalSize;
        }
        return keepGoing && !Cancelled();
    }

    void StoreCounts(TDirectoryRecord& record, const DirectoryCounts& counts) const {
        record.RootFiles = counts.rootFiles;
        record.RootSize = counts.rootSize;
        record.RootDirs = counts.rootDirs;
        record.TotalFiles = counts.rootFiles + counts.childFiles;
        record.TotalSize = counts.rootSize + counts.childSize;
        record.TotalDirs = counts.rootDirs + counts.childDirs;
        record.level = depth_;
    }

    // The line last taken, or the one given back to be taken again.
    bool NextLine() {
        // There is room for one returned line. line_ still holds it because the source has not
        // been asked again, and the line number stays the same, so Damage reports the right one.
        if (lineReturned_) {
            lineReturned_ = false;
            return true;
        }
        if (!lines_.Next(line_))
            return false;
        ++lineNumber_;
        return true;
    }

    // The line last taken is the one at fault.
    void Damage(std::string reason) {
        damage = SnapshotDamage{lineNumber_, std::string(TrimView(line_)), std::move(reason)};
    }

    // Takes name, size, a third field that is not looked at, and date; anything after a fourth "|"
    // is dropped. The tree is touched only once all checks have passed, so a damaged line adds no
    // file.
    bool AddFileLine(std::string_view line, const std::string& folder, std::int32_t owner,
                     std::int64_t& size) {
        std::string_view fields[4];
        std::size_t count = 0;
        std::size_t start = 0;
        while (count < 4) {
            std::size_t bar = line.find('|', start);
            fields[count++] = TrimView(line.substr(start, bar == std::string_view::npos ? bar : bar - start));
            // "a.txt|12" ends here with count 2 and is reported as damaged.
            if (bar == std::string_view::npos)
                break;
            start = bar + 1;
        }
        if (count < 4) {
            Damage("the file line has fewer than four fields");
            return false;
        }
        if (fields[0].size() > kLongestName) {
            Damage("the name is longer than any file system allows");
            return false;
        }
        // The name is checked as part of the full path, so a name such as ".." or "../x" is
        // refused here.
        if (const std::string file = folder + std::string(fields[0]); !LiesBelowRemoteRoot(file, root_)) {
            Damage("the file \"" + file + "\" does not lie below the remote root " + root_);
            return false;
        }
        const std::string_view sizeText = fields[1];
        // from_chars reports a number too large for 64 bits as an error and stops at the first
        // character that is no digit, so "12kb" fails the test on stop. It does accept a minus
        // sign, which is why that is tested separately.
        auto [stop, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
        if (sizeText.empty() || sizeText.front() == '-' || error != std::errc() ||
            stop != sizeText.data() + sizeText.size()) {
            Damage("the size is not a whole number of bytes");
            return false;
        }
        std::optional<DateTime> date = ParseSnapshotDate(fields[3]);
        if (!date) {
            Damage("the date does not parse");
            return false;
        }
        if (tree_)
            tree_->AddFile(fields[0], owner, size, *date);
        return true;
    }

    SnapshotLineSource& lines_;
    // A view of the source's text, to be used only until the source is asked for the next line.
    std::string_view line_;
    std::size_t lineNumber_ = 0;
    bool lineReturned_ = false;
    const std::string root_;
    FileTree* tree_;
    const std::atomic<bool>& cancel_;
    ProgressText& progress_;
    // 0 for the top directories, one more for each nested call.
    std::int32_t depth_ = 0;
};

}  // namespace

bool SnapshotLineList::Next(std::string_view& line) {
    if (next_ == lines_.size())
        return false;
    line = lines_[next_++];
    return true;
}

std::optional<SnapshotDamage> ReadSnapshotTree(SnapshotLineSource& lines, std::string_view remoteRoot,
                                               FileTree& tree, const std::atomic<bool>& cancel,
                                               ProgressText& progress) {
    SnapshotReader reader(lines, remoteRoot, &tree, cancel, progress);
    // The result is not needed for damage, which the reader keeps. A cancelled read also returns
    // no damage, so the caller must look at cancel before taking the tree as complete.
    reader.Read();
    return reader.damage;
}

std::optional<SnapshotDamage> ReadSnapshotTree(std::vector<std::string> lines, std::string_view remoteRoot,
                                               FileTree& tree, const std::atomic<bool>& cancel,
                                               ProgressText& progress) {
    // The vector belongs to this call and outlives the read, so views into its strings hold
    // throughout.
    SnapshotLineList list(lines);
    return ReadSnapshotTree(list, remoteRoot, tree, cancel, progress);
}

std::optional<SnapshotDamage> CheckSnapshotLines(std::span<const std::string> lines,
                                                 std::string_view remoteRoot) {
    SnapshotLineList list(lines);
    return CheckSnapshotLines(list, remoteRoot);
}

std::optional<SnapshotDamage> CheckSnapshotLines(SnapshotLineSource& lines, std::string_view remoteRoot) {
    // This flag is never set, so the check ends only at damage or at the last line. It runs the
    // same reader as a real read, with no tree to fill, and so applies the same tests.
    const std::atomic<bool> never{false};
    ProgressText unused;
    SnapshotReader reader(lines, remoteRoot, nullptr, never, unused);
    reader.Read();
    return reader.damage;
}

}  // namespace pellwick
