// The popup menu of the comparison and queue lists: its items in the table's order, and their states.
#pragma once

#include <array>
#include <cstddef>

#include "gui/controllers/popup_table.h"

class QAction;
class QMenu;
class QWidget;

namespace pellwick::gui {

class FilePopupMenu {
  public:
    // The menu belongs to parent.
    explicit FilePopupMenu(QWidget* parent);

    QAction* Item(PopupId id) const { return items_[static_cast<std::size_t>(id)]; }
    QMenu* Menu() const { return menu_; }
    // The table's states for the page, the side and the selected row; without a queue its items are off.
    void Update(const PopupState& state, bool hasQueue);

  private:
    QMenu* menu_;
    std::array<QAction*, static_cast<std::size_t>(PopupId::Count)> items_{};
};

}  // namespace pellwick::gui
