// The `projects` subcommand over the session's project list.
#include "cli/projects_command.h"

#include "app/session.h"

namespace pellwick::cli {
namespace {

void PrintProjectsHelp(std::ostream& out) {
    out << "Usage: pellwick-cli projects [--filter WORDS]\n"
           "\n"
           "Lists the projects in the data folder and in the application settings, in the user's order:\n"
           "the name, a tab, and the server agent's URL (\"<no url>\", \"<file not found>\").\n"
           "\n"
           "  --filter WORDS   only projects whose name or URL holds every word; \"-word\" excludes,\n"
           "                   double quotes group words\n";
}

}  // namespace

int RunProjectsCommand(const Context& context, const std::vector<std::string>& args, std::ostream& out,
                       std::ostream& err) {
    std::string filter;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            PrintProjectsHelp(out);
            return 0;
        }
        if (args[i] == "--filter" && i + 1 < args.size()) {
            filter = args[++i];
            continue;
        }
        err << "pellwick-cli projects: unknown option: " << args[i] << "\n";
        return 2;
    }
    app::SessionOptions options;
    options.isCommandLineTask = true;
    app::NullSessionHooks hooks;
    app::Session session(context, hooks, options);
    session.LoadApplicationSettings();
    session.CollectProjects();
    session.Projects().CollectAppUrls();
    session.Projects().ApplyFilter(filter);
    for (const auto& row : session.Projects().Visible()) {
        out << row.caption << "\t" << (row.subItems.empty() ? std::string() : row.subItems[0]) << "\n";
    }
    return 0;
}

}  // namespace pellwick::cli
