// Lookup of named controls and bindings over plain fields.
#include "app/property_registry.h"

#include "common/text.h"

namespace pellwick::app {

// Control names are ASCII identifiers, so ASCII folding is enough.
void PropertyRegistry::Add(std::string name, ControlBinding binding) {
    // Adding a name a second time, in whatever letter case, replaces the earlier binding.
    controls_.insert_or_assign(AsciiLowerCase(name), std::move(binding));
}

// The pointer leads into the map, whose nodes do not move, so adding other controls leaves it
// valid. Adding the same name again changes the binding it points to.
const ControlBinding* PropertyRegistry::Find(std::string_view name) const {
    const auto it = controls_.find(AsciiLowerCase(name));
    return it == controls_.end() ? nullptr : &it->second;
}

// The accessors hold a reference to the caller's field, as in the binders below, so the field must
// outlive the binding and its copies. Accessors not set here stay empty, which the store reports
// as an unknown property.
ControlBinding BindEdit(std::string& text) {
    ControlBinding b;
    b.controlClass = ControlClass::Edit;
    b.getText = [&text] { return text; };
    b.setText = [&text](const std::string& v) { text = v; };
    return b;
}

ControlBinding BindSpinEdit(double& value) {
    ControlBinding b;
    b.controlClass = ControlClass::SpinEdit;
    b.getValue = [&value] { return value; };
    b.setValue = [&value](double v) { value = v; };
    return b;
}

namespace {

// Check boxes and radio buttons share these accessors and differ in their class alone.
ControlBinding BindCheckable(bool& checked, ControlClass controlClass) {
    ControlBinding b;
    b.controlClass = controlClass;
    b.getChecked = [&checked] { return checked; };
    b.setChecked = [&checked](bool v) { checked = v; };
    return b;
}

}  // namespace

ControlBinding BindCheckBox(bool& checked) {
    return BindCheckable(checked, ControlClass::CheckBox);
}

ControlBinding BindRadioButton(bool& checked) {
    return BindCheckable(checked, ControlClass::RadioButton);
}

ControlBinding BindRadioGroup(int& itemIndex) {
    ControlBinding b;
    b.controlClass = ControlClass::RadioGroup;
    b.getItemIndex = [&itemIndex] { return itemIndex; };
    b.setItemIndex = [&itemIndex](int v) { itemIndex = v; };
    return b;
}

// Rows are copied in both directions. No column accessors are set, so a "Columns" key does not
// work on this binding.
ControlBinding BindListView(std::vector<ListViewItem>& items) {
    ControlBinding b;
    b.controlClass = ControlClass::ListView;
    b.getItems = [&items] { return items; };
    b.setItems = [&items](const std::vector<ListViewItem>& v) { items = v; };
    return b;
}

}  // namespace pellwick::app
