// Where the program lives, keeps its files and puts scratch files.
#pragma once

#include <string>

namespace pellwick::platform {

// Folder of the running program file, ending in the separator.
std::string ProgramFolder();
// The program file's path.
std::string ProgramFile();

// $PELLWICK_DATA_DIR when set; the program folder when noinstall is true; else
// $XDG_DATA_HOME/pellwick/ (or ~/.local/share/pellwick/). Ends in the separator; created when missing.
std::string ResolveDataFolder(bool noinstall);
// The same folder, not created.
std::string DataFolderLocation(bool noinstall);

// ${TMPDIR:-/tmp}/pellwick-<uid>/, created with mode 0700; ends in the separator. When that name is taken
// by another user or a link, a fresh private folder beside it is used instead (the same one all process
// long).
std::string ResolveTempFolder();

// True when the folder is a system location (/usr, /opt), where a program cannot keep its settings.
bool IsSystemLocation(const std::string& folder);

}  // namespace pellwick::platform
