// Sorting the two file lists and merging them into comparison rows, then correcting by the records.
#pragma once

#include <vector>

#include "core/comparison_state.h"
#include "core/file_records.h"
#include "core/folder_order.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"

namespace pellwick {

// By folder in the given order (the tree's own order of folders does not matter), then by FileName in
// name-collation order (through the precomputed keys), then by the exact texts, so that names equal ignoring
// case come in a fixed order.
void SortFileRecords(std::vector<TFileRecord>& files, const FolderOrder& folders);

// Merges the remote and local file lists of the state, each sorted by SortFileRecords with the folder order
// given here (used up: the keys go early to save memory), into its rows (first the remote names that the
// local tree holds alike are pointed at the local copies, so that those texts are held once): pairs,
// local-only and server-only file rows, then directory rows; then ApplyUploadRecords and the
// same-size-updated count. Paths that differ only in letter case (files or folders) pair with their exact
// twin when there is one, else with each other. A server file where the local scan could not read (the
// state's ScanProblems) is ID_12_local_unreadable, not server-only; a local file where the snapshot's agent
// could not read (the state's ServerUnreadFolders) is ID_13_server_unreadable, not local-only.
void MergeTrees(ComparisonState& state, FolderOrder remoteFolders, FolderOrder localFolders,
                const UploadRecords& uploads, const RemoteFileRecords& remotes);

// Rows with both sides of equal size take the recorded upload and server details, and become identical
// (third rule) or wizard-identical / wizard-different when neither side changed since.
void ApplyUploadRecords(ComparisonState& state, const UploadRecords& uploads,
                        const RemoteFileRecords& remotes);

// Pairs of equal size that differ only in time.
int CountSameSizeUpdated(const std::vector<TMergedFileRecord>& rows);

}  // namespace pellwick
