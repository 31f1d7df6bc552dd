// The `projects` subcommand: lists the known projects with their agent URLs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/context.h"

namespace pellwick::cli {

// args: the options after "projects". Prints one project per line: name, a tab, the URL column's text.
// Returns 0, or 2 on wrong options.
int RunProjectsCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                       std::ostream& err);

}  // namespace pellwick::cli
