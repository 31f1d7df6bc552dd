// Building the popup menu from the table's captions and applying the table's states to it.
#include "gui/widgets/file_popup_menu.h"

#include <QAction>
#include <QMenu>

#include <string_view>

namespace pellwick::gui {

// Makes one action per PopupId, in enum order, so an id serves as the index of both its caption
// and its action. The captions must therefore keep the enum's order. Update applies the table's
// state to these same actions and sets every flag anew, so nothing carries over from the previous
// call.
FilePopupMenu::FilePopupMenu(QWidget* parent) : menu_(new QMenu(parent)) {
    menu_->setObjectName("popupMain");
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (static_cast<PopupId>(i) == PopupId::DownloadAll) {
            menu_->addSeparator()->setObjectName("separatorBulk");
        }
        const std::string_view caption = kPopupCaptions[i];
        items_[i] =
            menu_->addAction(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    }
}

void FilePopupMenu::Update(const PopupState& state, bool hasQueue) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const PopupItemState item = PopupItem(static_cast<PopupId>(i), state);
        items_[i]->setVisible(item.visible);
        items_[i]->setEnabled(item.enabled);
    }
    // Must follow the loop above, which would otherwise enable these items again; their visibility
    // is still the table's choice.
    if (!hasQueue) {
        for (PopupId id :
             {PopupId::AddToQueue, PopupId::AddAllToQueue, PopupId::RemoveFromQueue, PopupId::ClearQueue}) {
            Item(id)->setEnabled(false);
        }
    }
    for (QAction* action : menu_->actions()) {
        if (action->objectName() == "separatorBulk") {
            action->setVisible(!state.localSide);
        }
    }
}

}  // namespace pellwick::gui
