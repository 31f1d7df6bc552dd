// The popup menu's visibility and enablement table, and the menu as the comparison page opens it.
#include "gui/controllers/popup_table.h"

#include <gtest/gtest.h>

namespace pellwick::gui {
namespace {

// PopupItem works out from the page, the clicked half of the row and the files that exist whether
// a menu item is visible and whether it is enabled. The first test runs it over four typical
// states, and the second checks captions from a table indexed by the same item ids. No menu is
// opened, so the rules are tested apart from the widgets.
TEST(PopupTable, EdgeCases) {
    struct Case {
        const char* name;
        PopupState state;
        PopupId item;
        PopupItemState expected;
    };
    // queuePage, comparePage, localSide, hasLocal, hasRemote
    const PopupState remoteHalfOfLocalOnly{false, true, false, true, false};
    // The file exists on the server alone and the click fell on the local half, so items that act
    // on the local file have nothing to work on.
    const PopupState localHalfWithoutLocal{false, true, true, false, true};
    // Both file flags are false here, yet downloads and the editor are expected to be enabled: on
    // the queue page these items do not depend on the flags.
    const PopupState queue{true, false, true, false, false};
    // Both files exist, so nothing is disabled for want of a file; this is the counterpart to the
    // two states with one file missing.
    const PopupState remoteHalfOfPair{false, true, false, true, true};
    // An item that fits the clicked half but lacks its file stays visible and is greyed, {true,
    // false}; one that belongs to the other half is hidden, {false, true}. Delete on the server
    // half of a local-only row is greyed although a local file exists, because the clicked half
    // decides which file is meant. The diff tool needs both files.
    const Case cases[] = {
        {"local-only row, server half: download disabled",
         remoteHalfOfLocalOnly,
         PopupId::DownloadOverwrite,
         {true, false}},
        {"local-only row, server half: temp copy disabled",
         remoteHalfOfLocalOnly,
         PopupId::DownloadTemp,
         {true, false}},
        {"local-only row, server half: delete disabled",
         remoteHalfOfLocalOnly,
         PopupId::DeleteFile,
         {true, false}},
        {"local-only row, server half: shell open hidden",
         remoteHalfOfLocalOnly,
         PopupId::ShellOpen,
         {false, true}},
        {"local-only row, server half: bulk items shown",
         remoteHalfOfLocalOnly,
         PopupId::DownloadAll,
         {true, true}},
        {"no local file, local half: editor disabled",
         localHalfWithoutLocal,
         PopupId::ViewInEditor,
         {true, false}},
        {"no local file, local half: delete disabled",
         localHalfWithoutLocal,
         PopupId::DeleteFile,
         {true, false}},
        {"no local file, local half: downloads hidden",
         localHalfWithoutLocal,
         PopupId::DownloadBackup,
         {false, true}},
        {"no local file, local half: diff tool disabled",
         localHalfWithoutLocal,
         PopupId::CompareWithDiffTool,
         {true, false}},
        {"local half: queue items shown", localHalfWithoutLocal, PopupId::AddToQueue, {true, true}},
        {"local half: bulk items hidden", localHalfWithoutLocal, PopupId::DeleteRemoteFiles, {false, true}},
        {"queue page: delete hidden", queue, PopupId::DeleteFile, {false, false}},
        {"queue page: downloads shown and enabled", queue, PopupId::DownloadOverwrite, {true, true}},
        {"queue page: remove from queue shown", queue, PopupId::RemoveFromQueue, {true, true}},
        {"queue page: editor enabled", queue, PopupId::ViewInEditor, {true, true}},
        {"pair, server half: everything for the server file",
         remoteHalfOfPair,
         PopupId::DownloadTemp,
         {true, true}},
        {"pair, server half: editor enabled", remoteHalfOfPair, PopupId::ViewInEditor, {true, true}},
        {"pair, server half: delete enabled", remoteHalfOfPair, PopupId::DeleteFile, {true, true}},
        {"pair: diff tool enabled", remoteHalfOfPair, PopupId::CompareWithDiffTool, {true, true}},
        {"rename always", queue, PopupId::RenameFile, {true, true}},
        {"files list always", remoteHalfOfLocalOnly, PopupId::FilesList, {true, true}},
        {"compare and update stats always",
         localHalfWithoutLocal,
         PopupId::CompareAndUpdateStats,
         {true, true}},
    };
    for (const Case& c : cases) {
        const PopupItemState got = PopupItem(c.item, c.state);
        // Both fields are compared even for hidden items, so a change to the enablement of an item
        // nobody sees also fails here.
        EXPECT_EQ(got.visible, c.expected.visible) << c.name;
        EXPECT_EQ(got.enabled, c.expected.enabled) << c.name;
    }
}

// The captions are looked up by the numeric value of PopupId, so the table must keep the order of
// the enum; an item inserted in just one of them would shift the texts after it.
TEST(PopupTable, CaptionsAsTheMenuShowsThem) {
    EXPECT_EQ(kPopupCaptions[static_cast<int>(PopupId::DownloadAll)], "Download all into .\\server_files");
    // The blank at the end belongs to the caption.
    EXPECT_EQ(kPopupCaptions[static_cast<int>(PopupId::RemoveFromQueue)], "Remove from upload queue ");
    EXPECT_EQ(kPopupCaptions[static_cast<int>(PopupId::CompareWithDiffTool)], "Compare with Winmerge");
}

}  // namespace
}  // namespace pellwick::gui
