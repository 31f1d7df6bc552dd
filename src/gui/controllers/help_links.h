// The Help menu's web pages (feedback, updates, support forum): addresses from the application settings,
// opened in the browser through the desktop shell.
#pragma once

#include <string>

namespace pellwick {
struct ShellTools;
}

namespace pellwick::app {
struct ApplicationSettings;
}

namespace pellwick::gui {

struct MainMenu;

// Enables each item whose address is set; an item without one says which setting it needs.
void ShowHelpLinks(const MainMenu& menu, const app::ApplicationSettings& settings);
// Opens the address with the shell's open tool.
void OpenWebPage(const ShellTools& tools, const std::string& url);

}  // namespace pellwick::gui
