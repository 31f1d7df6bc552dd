// The wizards' row rules over the merged rows, with the files' current times read from the disk.
#include "core/wizard_lists.h"

#include "common/files.h"
#include "common/text.h"
#include "records/record_keys.h"

namespace pellwick {
namespace {

// "> 100": a date that was recorded.
constexpr DateTime kRecorded = 100;

// Nothing is put between folder and name, so the folder text has to end in its own separator.
std::string LocalPathOfRow(const ComparisonState& state, const TMergedFileRecord& row) {
    return LocalDirOfRow(state, row) + std::string(row.FileName);
}

// Takes the path ready made because the callers have already built it for their tests. A negative
// FileRemote means the row has no server file; the remote size and date then keep their zeros. The
// checked flag is left false for the caller to set.
WizardRow MakeRow(const ComparisonState& state, const TMergedFileRecord& row, const std::string& localPath) {
    WizardRow shown;
    shown.caption = WizardCaption(localPath, state.LocalRootDir);
    shown.localPath = localPath;
    shown.localSize = row.sizeLocal;
    shown.localDate = row.DateModifiedLocal;
    shown.hasRemote = row.FileRemote >= 0;
    if (shown.hasRemote) {
        shown.remoteSize = row.sizeRemote;
        shown.remoteDate = row.DateModifiedRemote;
    }
    return shown;
}

bool ConfirmedIdentical(const TMergedFileRecord& row) {
    return row.RemoteDtLocalTimezone() > kRecorded && row.IdenticalWithLocalDt() > kRecorded &&
           WithinTwoSeconds(row.DateModifiedRemote, row.RemoteDtLocalTimezone()) &&
           WithinTwoSeconds(row.DateModifiedLocal, row.IdenticalWithLocalDt());
}

// The first three steps cannot share a row: no server file, sizes that differ, or sizes that
// agree. A pair whose local file is not newer falls in none of them. Finish ignores the row's
// state and goes by the selection alone.
bool TakenByStep(const TMergedFileRecord& row, SynchStep step, const SynchSelection& selection,
                 const std::string& lowerPath) {
    const bool hasRemote = row.FileRemote >= 0;
    const bool localNewer = NewerByMoreThanASecond(row.DateModifiedRemote, row.DateModifiedLocal);
    switch (step) {
        case SynchStep::LocalOnly:
            return !hasRemote;
        case SynchStep::ModifiedFiles:
            return hasRemote && row.sizeLocal != row.sizeRemote && localNewer;
        case SynchStep::SameSizeDifferentDate:
            return hasRemote && row.sizeLocal == row.sizeRemote && !ConfirmedIdentical(row) && localNewer;
        case SynchStep::Finish:
            return selection.Contains(lowerPath);
    }
    // Reached only by a value outside the four steps; such a step takes no row.
    return false;
}

// Puts both filters into one list, include masks first. Include "*.html;*.css" with exclude
// "*.bak" gives the masks of "*.html" and "*.css", then that of "*.bak" with a minus in front. An
// include filter of blanks alone counts as empty.
std::vector<std::string> SynchMasks(const SynchFilter& filter) {
    std::vector<std::string> masks;
    // An empty include filter means every file, as for the upload queue.
    const std::string include = Trim(filter.includeFilter).empty() ? "*.*" : filter.includeFilter;
    for (const std::string& part : Explode(include, ";", true)) {
        if (!part.empty()) {
            masks.push_back(MakeMask(part));
        }
    }
    for (const std::string& part : Explode(filter.excludeFilter, ";", true)) {
        if (!part.empty()) {
            // The minus is all that tells an exclude mask from an include mask once they share the
            // list.
            masks.push_back("-" + MakeMask(part));
        }
    }
    return masks;
}

}  // namespace

std::vector<std::string> WizardKeywords(std::string_view text) {
    std::vector<std::string> words;
    // A non-const reference, so that each kept part can be moved out of the temporary list instead
    // of copied.
    for (std::string& part : Explode(text, ";", true)) {
        if (!part.empty()) {
            words.push_back(std::move(part));
        }
    }
    return words;
}

// "css/style.css" under the root becomes "css/ style.css". A path that does not lie under the root
// keeps its full text, with the same blanks added.
std::string WizardCaption(std::string_view localPath, std::string_view localRootDir) {
    const std::string relative =
        TextAfterRootIgnoreCase(localPath, localRootDir).value_or(std::string(localPath));
    return ReplaceAll(relative, "/", "/ ");
}

// Takes out the one blank that WizardCaption put after each slash. A name that itself starts with
// a blank survives: "a/ b" is shown as "a/  b" and comes back as "a/ b". Give it captions only,
// since a plain path with such a name would lose its blank.
std::string RelativeOfCaption(std::string_view caption) {
    return ReplaceAll(caption, "/ ", "/");
}

std::vector<WizardRow> CompareWizardRows(const ComparisonState& state, std::string_view keywordText) {
    const std::vector<std::string> keywords = WizardKeywords(keywordText);
    std::vector<WizardRow> rows;
    for (const TMergedFileRecord& row : state.MergedRows) {
        if (row.FileLocal < 0 || row.FileRemote < 0 || row.sizeLocal != row.sizeRemote ||
            row.Status != TCompareStatus::ID_4_updated) {
            continue;
        }
        const std::string localPath = LocalPathOfRow(state, row);
        if (!FileExists(localPath)) {
            continue;
        }
        // Neither side changed since the program recorded them: nothing to settle.
        if (row.RemoteDtLocalTimezone() > kRecorded &&
            WithinTwoSeconds(row.DateModifiedRemote, row.RemoteDtLocalTimezone()) &&
            SameFileTime(FileAgeOrZero(localPath), row.LocalFileDtDuringUpload())) {
            continue;
        }
        if (!MatchesKeywords(keywords, localPath)) {
            continue;
        }
        rows.push_back(MakeRow(state, row, localPath));
    }
    return rows;
}

bool SynchSelection::Contains(std::string_view lowerPath) const {
    return index_.contains(std::string(lowerPath));
}

// The set refuses a duplicate, so checking a path again leaves it at its first place in the order.
void SynchSelection::Add(const std::string& lowerPath) {
    if (index_.insert(lowerPath).second) {
        paths_.push_back(lowerPath);
    }
}

// The set answers first, which spares the walk through the list for a path that was not selected.
void SynchSelection::Remove(std::string_view lowerPath) {
    if (index_.erase(std::string(lowerPath)) == 0) {
        return;
    }
    std::erase(paths_, lowerPath);
}

// The list and the set must hold the same paths, so they are emptied together.
void SynchSelection::Clear() {
    paths_.clear();
    index_.clear();
}

SynchList SynchWizardRows(const ComparisonState& state, SynchStep step, const SynchFilter& filter,
                          SynchSelection& selection, const SynchSelection& queued) {
    const std::vector<std::string> masks = SynchMasks(filter);
    const std::vector<std::string> keywords = WizardKeywords(filter.keywordText);
    SynchList list;
    for (const TMergedFileRecord& row : state.MergedRows) {
        if (row.FileLocal < 0) {
            continue;
        }
        const std::string localPath = LocalPathOfRow(state, row);
        const std::string lowerPath = LowerCaseKey(localPath);
        if (!TakenByStep(row, step, selection, lowerPath) || !FileExists(localPath)) {
            continue;
        }
        // The server file is as this program recorded it: a file uploaded after its last change stays out.
        if (row.RemoteDtLocalTimezone() != 0 &&
            WithinTwoSeconds(row.DateModifiedRemote, row.RemoteDtLocalTimezone()) &&
            FileAgeOrZero(localPath) < row.ActualUploadedDt()) {
            continue;
        }
        if (!MatchesKeywords(keywords, localPath)) {
            continue;
        }
        if (!MatchesMasks(masks, localPath, false)) {
            list.exclusions.push_back(localPath);
            continue;
        }
        WizardRow shown = MakeRow(state, row, localPath);
        if (queued.Contains(lowerPath)) {
            selection.Add(lowerPath);
        }
        shown.checked = selection.Contains(lowerPath);
        list.rows.push_back(std::move(shown));
    }
    return list;
}

}  // namespace pellwick
