// The main window's bounds to and from the positions file.
#pragma once

#include <QWidget>

#include <string>

#include "common/ui.h"

namespace pellwick::gui {

// At the first showing: the bounds stored in the file, or the whole work area when there is no file yet.
void PlaceWindowFromPositionsFile(QWidget& window, Ui& ui, const std::string& positionsFn);

// At closing: the bounds, or "Max" when the window is maximised.
void SaveWindowToPositionsFile(const QWidget& window, const std::string& positionsFn);

}  // namespace pellwick::gui
