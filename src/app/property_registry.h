// The named controls a property store reads and writes: key -> accessor, standing in for the window's
// controls.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/date_time.h"

namespace pellwick::app {

// The kind of control behind a name; it decides which of Items / Lines a key may use.
enum class ControlClass {
    Edit,
    SpinEdit,
    CheckBox,
    RadioButton,
    RadioGroup,
    ComboBox,
    ListBox,
    ListView,
    Memo,
    DatePicker,
    Other
};

// One row of a list view as the store keeps it.
struct ListViewItem {
    std::string caption;
    bool checked = false;
    bool selected = false;
    std::vector<std::string> subItems;

    bool operator==(const ListViewItem&) const = default;
};

// Accessors of one control; an empty accessor means the control has no such property.
struct ControlBinding {
    ControlClass controlClass = ControlClass::Other;

    std::function<std::string()> getText;
    std::function<void(const std::string&)> setText;
    std::function<int()> getItemIndex;
    std::function<void(int)> setItemIndex;
    // Check boxes and radio buttons are set without running their click handlers.
    std::function<bool()> getChecked;
    std::function<void(bool)> setChecked;
    std::function<double()> getValue;
    std::function<void(double)> setValue;
    // Combo box / list box items, or a memo's lines.
    std::function<std::vector<std::string>()> getLines;
    std::function<void(const std::vector<std::string>&)> setLines;
    // A list view's rows and column widths.
    std::function<std::vector<ListViewItem>()> getItems;
    std::function<void(const std::vector<ListViewItem>&)> setItems;
    std::function<std::vector<int>()> getColumnWidths;
    std::function<void(std::size_t column, int width)> setColumnWidth;
    std::function<DateTime()> getDate;
    std::function<void(DateTime)> setDate;
    // Width, Height, Left, Top.
    std::function<int(std::string_view side)> getBound;
    std::function<void(std::string_view side, int value)> setBound;
};

// Controls by name, letter case ignored.
class PropertyRegistry {
  public:
    void Add(std::string name, ControlBinding binding);
    // Null when no control has that name.
    const ControlBinding* Find(std::string_view name) const;

  private:
    std::map<std::string, ControlBinding, std::less<>> controls_;
};

// Bindings over plain fields, for settings objects that stand in for controls.
ControlBinding BindEdit(std::string& text);
ControlBinding BindSpinEdit(double& value);
ControlBinding BindCheckBox(bool& checked);
ControlBinding BindRadioButton(bool& checked);
ControlBinding BindRadioGroup(int& itemIndex);
ControlBinding BindListView(std::vector<ListViewItem>& items);

}  // namespace pellwick::app
