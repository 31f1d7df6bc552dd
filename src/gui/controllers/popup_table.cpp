// The popup menu's table of visibility and enablement.
#include "gui/controllers/popup_table.h"

namespace pellwick::gui {

PopupItemState PopupItem(PopupId id, const PopupState& s) {
    const bool Q = s.queuePage;
    const bool C = s.comparePage;
    const bool S = s.localSide;
    const bool L = s.hasLocal;
    const bool R = s.hasRemote;
    switch (id) {
        case PopupId::ShellOpen:
        case PopupId::LocateInExplorer:
            return {Q || (C && S), true};
        case PopupId::ViewInEditor:
            return {true, Q || (C && S && L) || (C && !S && R)};
        case PopupId::DownloadOverwrite:
        case PopupId::DownloadBackup:
        case PopupId::DownloadTemp:
            return {Q || (C && !S), !C || R};
        case PopupId::DeleteFile:
            return {C, (S && L) || (!S && R)};
        case PopupId::RenameFile:
        case PopupId::CompareAndUpdateStats:
        case PopupId::FilesList:
            return {true, true};
        case PopupId::CompareWithDiffTool:
            return {true, Q || (C && R && L)};
        case PopupId::AddToQueue:
        case PopupId::AddAllToQueue:
            return {C && S, true};
        case PopupId::RemoveFromQueue:
        case PopupId::ClearQueue:
            return {Q, true};
        case PopupId::DownloadAll:
        case PopupId::DeleteRemoteFiles:
            return {!S, true};
        case PopupId::Count:
            break;
    }
    return {};
}

}  // namespace pellwick::gui
