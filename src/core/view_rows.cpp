// Filling, sorting and searching the comparison view's row list.
#include "core/view_rows.h"

#include "records/record_keys.h"

namespace pellwick {
namespace {

// Turns the merged rows into the list of entries the view shows, keeping those that pass the
// filter and adding up their totals. Rebuild drives the work: it makes the per-folder facts on
// first use, puts folder rows in front in folder mode, runs the merged rows through the tests and
// hands the list to the sorter. The caches are indexed by tree folder or merged row, so Reset has
// to run when those are replaced, before the next Rebuild. An entry is a merged-row index or an
// added folder, and Record resolves both.
constexpr std::string_view kServerFilesFolder = "server_files/";

// Rows ahead of the one being tested whose names are asked to be loaded: the names lie scattered in the
// trees' pools, and waiting for each one made up most of a keyword rebuild.
constexpr std::int32_t kPrefetchRowsAhead = 16;

const TFileRecord& FileOf(const FileTree& tree, std::int32_t index) {
    return tree.Files[static_cast<std::size_t>(index)];
}

void PrefetchForRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    static_cast<void>(address);
#endif
}

// The cast matters where char is signed: the byte 0xC3 would read as -61 and pass for ASCII. Empty
// text counts as ASCII.
bool IsPlainAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Members are initialised in the order of their declaration, so folders_ has to stay declared
// ahead of sorter_, which receives it here.
ViewRows::ViewRows(const ComparisonState& state) : state_(state), sorter_(state, folders_) {}

// The sort column and direction are left alone, so the next Rebuild sorts the new rows the way the
// old ones were.
void ViewRows::Reset() {
    items_.clear();
    totals_ = {};
    factsReady_ = false;
    localFacts_ = {};
    remoteFacts_ = {};
    folders_.Clear();
    unicodeNamesReady_ = false;
    unicodeNames_ = {};
    sorter_.Reset();
}

void ViewRows::Clear() {
    items_.clear();
    totals_ = {};
}

// The three lists run parallel to tree.Dirs, one element each per folder, so that a file's
// OwnerIdx picks its folder's facts from any of them.
ViewRows::FolderFacts ViewRows::MakeFolderFacts(const FileTree& tree, std::string_view root) {
    FolderFacts facts;
    facts.relative.reserve(tree.Dirs.size());
    facts.lower.reserve(tree.Dirs.size());
    facts.serverFiles.reserve(tree.Dirs.size());
    for (const TDirectoryRecord& dir : tree.Dirs) {
        std::optional<std::string> relative = TextAfterRootIgnoreCase(dir.Path, root);
        facts.relative.push_back(relative ? std::move(*relative) : dir.Path);
        facts.lower.push_back(LowerCaseKey(dir.Path));
        facts.serverFiles.push_back(dir.Path.find(kServerFilesFolder) != std::string::npos ? 1 : 0);
    }
    return facts;
}

void ViewRows::EnsureFolderFacts() {
    if (factsReady_) {
        return;
    }
    localFacts_ = MakeFolderFacts(state_.Local, state_.LocalRootDir);
    remoteFacts_ = MakeFolderFacts(state_.Remote, state_.RemoteRootDir);
    folders_.Build(state_, localFacts_.relative, remoteFacts_.relative, localFacts_.serverFiles);
    factsReady_ = true;
}

void ViewRows::EnsureUnicodeNames() {
    if (unicodeNamesReady_) {
        return;
    }
    const std::vector<TMergedFileRecord>& rows = state_.MergedRows;
    std::string lowered;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view name = rows[i].FileName;
        if (IsPlainAscii(name)) {
            continue;
        }
        lowered.clear();
        AppendLowerCaseKey(lowered, name);
        // A name already in lower case (most are) is read where it is: its entry holds no text.
        if (lowered != name) {
            unicodeNames_.lower += lowered;
        }
        // Rows and ends grow together, also for a name that added no text; its end then equals the
        // one before. Lowered texts of 4, 0 and 6 bytes give the ends 4, 4 and 10.
        unicodeNames_.rows.push_back(static_cast<std::int32_t>(i));
        unicodeNames_.ends.push_back(static_cast<std::uint32_t>(unicodeNames_.lower.size()));
    }
    unicodeNames_.rows.shrink_to_fit();
    unicodeNames_.ends.shrink_to_fit();
    unicodeNames_.lower.shrink_to_fit();
    unicodeNamesReady_ = true;
}

// The cursor only moves forward, so all lookups of a rebuild together cost one pass over the list;
// listed rows that another test rejected are stepped over here.
std::optional<std::string_view> ViewRows::LoweredUnicodeName(std::int32_t index, std::string_view name) {
    const std::vector<std::int32_t>& listed = unicodeNames_.rows;
    while (unicodeCursor_ < listed.size() && listed[unicodeCursor_] < index) {
        ++unicodeCursor_;
    }
    if (unicodeCursor_ == listed.size() || listed[unicodeCursor_] != index) {
        return std::nullopt;
    }
    // With the ends 4, 4 and 10 the second listed row has begin 4 and end 4, so its own name is
    // returned; the third gets the six bytes from 4 on.
    const std::uint32_t begin = unicodeCursor_ == 0 ? 0 : unicodeNames_.ends[unicodeCursor_ - 1];
    const std::uint32_t end = unicodeNames_.ends[unicodeCursor_];
    return begin == end ? name : std::string_view(unicodeNames_.lower).substr(begin, end - begin);
}

// The server file's folder wins when a row has files on both sides. A row without a server file
// must have a local one, which is why Rebuild tests IsFileRow first.
std::string_view ViewRows::RelativeDirOf(const TMergedFileRecord& row) const {
    if (row.FileRemote >= 0) {
        return remoteFacts_
            .relative[static_cast<std::size_t>(FileOf(state_.Remote, row.FileRemote).OwnerIdx)];
    }
    return localFacts_.relative[static_cast<std::size_t>(FileOf(state_.Local, row.FileLocal).OwnerIdx)];
}

// Scans each folder's text once per rebuild instead of once for each of its files. The results
// belong to one matcher's words, so old ones are dropped first.
void ViewRows::MarkFolderWords(const KeywordMatcher& matcher) {
    localWords_.clear();
    remoteWords_.clear();
    for (const std::string& text : localFacts_.lower) {
        localWords_.push_back(matcher.Occurrences(text, 0));
    }
    for (const std::string& text : remoteFacts_.lower) {
        remoteWords_.push_back(matcher.Occurrences(text, 0));
    }
}

bool ViewRows::KeywordsMatch(std::int32_t index, const TMergedFileRecord& row,
                             const KeywordMatcher& matcher) {
    // The row text: the server file's folder, a blank, the local file's folder, a blank, the name.
    const auto remoteOwner =
        row.FileRemote >= 0 ? static_cast<std::size_t>(FileOf(state_.Remote, row.FileRemote).OwnerIdx) : 0;
    // The 0 for an absent side is only a filler: each use below first tests that the side has a
    // file.
    const auto localOwner =
        row.FileLocal >= 0 ? static_cast<std::size_t>(FileOf(state_.Local, row.FileLocal).OwnerIdx) : 0;
    const std::optional<std::string_view> loweredName = LoweredUnicodeName(index, row.FileName);
    scratch_.clear();
    if (matcher.PartsTestable()) {
        // Words found in either folder are carried into the scan of the name, so no row text has
        // to be joined.
        std::uint64_t found = 0;
        if (row.FileRemote >= 0) {
            found |= remoteWords_[remoteOwner];
        }
        if (row.FileLocal >= 0) {
            found |= localWords_[localOwner];
        }
        return matcher.Decide(loweredName ? matcher.Occurrences(*loweredName, found)
                                          : matcher.OccurrencesInName(row.FileName, found, scratch_));
    }
    if (row.FileRemote >= 0) {
        scratch_ += remoteFacts_.lower[remoteOwner];
    }
    // Both blanks are added even when a side is absent, so a local-only row's text starts with
    // one: the folder "c:/www/" and the name "a.css" give " c:/www/ a.css".
    scratch_ += ' ';
    if (row.FileLocal >= 0) {
        scratch_ += localFacts_.lower[localOwner];
    }
    scratch_ += ' ';
    if (loweredName) {
        scratch_ += *loweredName;
    } else {
        AppendLowerCaseKey(scratch_, row.FileName);
    }
    return matcher.Matches(scratch_);
}

void ViewRows::Count(const TMergedFileRecord& row) {
    if (row.FileRemote >= 0) {
        ++totals_.remoteCount;
        totals_.remoteSize += row.sizeRemote;
    }
    if (row.FileLocal >= 0) {
        ++totals_.localCount;
        totals_.localSize += row.sizeLocal;
    }
}

void ViewRows::Rebuild(const ViewFilter& filter) {
    EnsureFolderFacts();
    Clear();
    const std::vector<TMergedFileRecord>& rows = state_.MergedRows;
    const auto count = static_cast<std::int32_t>(rows.size());
    // Set before AddFolderRows, which reads it; DiffersBelow goes on using it until the next
    // rebuild.
    shownDifferences_ = ShownStatuses(filter) & DifferenceStatuses();
    if (!filter.flatView) {
        AddFolderRows(filter);
    }
    const KeywordMatcher matcher(filter.keywords);
    const bool anyKeywords = !matcher.Empty();
    if (anyKeywords) {
        EnsureUnicodeNames();
        // An earlier rebuild may have left the cursor at the end of the list, where the lowered
        // names of the first rows would no longer be found.
        ResetUnicodeCursor();
        if (matcher.PartsTestable()) {
            MarkFolderWords(matcher);
        }
    }
    for (std::int32_t i = 0; i < count; ++i) {
        const TMergedFileRecord& row = rows[static_cast<std::size_t>(i)];
        // With 20 rows, rows 0 to 3 ask for rows 16 to 19; after that the bound keeps the
        // subscript inside the list.
        if (anyKeywords && i + kPrefetchRowsAhead < count) {
            PrefetchForRead(rows[static_cast<std::size_t>(i + kPrefetchRowsAhead)].FileName.data());
        }
        if (!StatusShown(filter, row.Status)) {
            continue;
        }
        if (anyKeywords && !KeywordsMatch(i, row, matcher)) {
            continue;
        }
        // Applies in flat and folder mode alike, and also to a row that has a server file as well;
        // such a row stays out of the totals too.
        if (row.FileLocal >= 0 &&
            localFacts_.serverFiles[static_cast<std::size_t>(FileOf(state_.Local, row.FileLocal).OwnerIdx)]) {
            continue;
        }
        // Directory rows have no folder of their own here ("undefined path"), so only flat mode lists them.
        if (!filter.flatView && (!row.IsFileRow() || RelativeDirOf(row) != filter.path)) {
            continue;
        }
        items_.push_back(i);
        Count(row);
    }
    SortAgain();
}

void ViewRows::AddFolderRows(const ViewFilter& filter) {
    // The folders inside the current one come first; they pass no other test and count for nothing.
    for (const std::int32_t entry : folders_.ChildEntries(filter.path)) {
        // A folder whose files have the status values 2 and 5 has the bits 4 + 32 = 36; with only
        // 5 among the shown differences (32) the two share 32, so it is listed.
        if (filter.showIdentical || (folders_.StatusesBelow(entry) & shownDifferences_) != 0) {
            items_.push_back(entry);
        }
    }
}

const TMergedFileRecord& ViewRows::Record(std::int32_t entry) const {
    return folders_.IsAdded(entry) ? folders_.AddedRow(entry)
                                   : state_.MergedRows[static_cast<std::size_t>(entry)];
}

bool ViewRows::DiffersBelow(std::int32_t entry) const {
    return (folders_.StatusesBelow(entry) & shownDifferences_) != 0;
}

// A first click on a column sorts the usual way, a second inverts, a third turns back; returning
// from another column starts the usual way again.
void ViewRows::ClickColumn(int column) {
    previousSortColumn_ = sortColumn_;
    sortColumn_ = column;
    inverseSort_ = column == previousSortColumn_ ? !inverseSort_ : false;
    SortAgain();
}

// Without a column the entries stay as Rebuild added them, folders before merged rows; with one,
// the folder rows are sorted among the rest.
void ViewRows::SortAgain() {
    if (sortColumn_ >= 0) {
        sorter_.Sort(items_, sortColumn_, inverseSort_);
    }
}

// The local side is asked first here, the other way round from RelativeDirOf. A file outside its
// root is identified by its full path.
std::string ViewRows::SelectionKey(std::int32_t index) const {
    const TMergedFileRecord& row = Record(index);
    if (row.FileLocal >= 0) {
        std::string full = LocalDirOfRow(state_, row) + std::string(row.FileName);
        return TextAfterRootIgnoreCase(full, state_.LocalRootDir).value_or(full);
    }
    if (row.FileRemote >= 0) {
        std::string full = RemoteDirOfRow(state_, row) + std::string(row.FileName);
        return TextAfterRootIgnoreCase(full, state_.RemoteRootDir).value_or(full);
    }
    return std::string(row.FileName);
}

std::optional<std::size_t> ViewRows::FindSelection(std::string_view key) const {
    if (key.empty()) {
        return std::nullopt;
    }
    const std::string wanted = LowerCaseKey(key);
    // The key "css/site.css" leaves the name "site.css"; the row "js/site.css" passes the name
    // test but fails on the whole key. Directory rows are compared with the whole key at once.
    const std::size_t slash = wanted.rfind('/');
    const std::string_view wantedName =
        slash == std::string::npos ? std::string_view(wanted) : std::string_view(wanted).substr(slash + 1);
    std::string name;
    for (std::size_t position = 0; position < items_.size(); ++position) {
        const TMergedFileRecord& row = Record(items_[position]);
        // The name decides cheaply for nearly every row; the whole key only for rows of that name.
        name.clear();
        AppendLowerCaseKey(name, row.FileName);
        const bool directory = !row.IsFileRow();
        if (directory ? name != wanted : name != wantedName) {
            continue;
        }
        if (directory || LowerCaseKey(SelectionKey(items_[position])) == wanted) {
            return position;
        }
    }
    return std::nullopt;
}

std::size_t ViewRows::MemoryBytes() const {
    std::size_t bytes =
        items_.capacity() * sizeof(std::int32_t) + sorter_.MemoryBytes() + folders_.MemoryBytes() +
        scratch_.capacity() + unicodeNames_.rows.capacity() * sizeof(std::int32_t) +
        unicodeNames_.ends.capacity() * sizeof(std::uint32_t) + unicodeNames_.lower.capacity();
    for (const FolderFacts* facts : {&localFacts_, &remoteFacts_}) {
        for (std::size_t i = 0; i < facts->relative.size(); ++i) {
            bytes += sizeof(std::string) * 2 + facts->relative[i].capacity() + facts->lower[i].capacity() + 1;
        }
    }
    return bytes;
}

}  // namespace pellwick
