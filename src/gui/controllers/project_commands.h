// The project commands switch: the window's commands that need an open project, enabled together.
#pragma once

namespace pellwick::gui {

class MainWindow;

// The reason shown on commands whose feature the program does not have yet; they stay disabled.
inline constexpr const char* kNotAvailableYet = "Not available in this version";
// The reason shown on the project commands while no project is open.
inline constexpr const char* kNeedsProject = "Open or create a project first";

// Enables or disables the project commands together; the Upload button is always disabled by the switch
// (the upload work enables it) and its caption reset.
void SetProjectCommandsEnabled(MainWindow& window, bool enabled);

}  // namespace pellwick::gui
