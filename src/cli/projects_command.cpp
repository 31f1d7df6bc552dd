// The `projects` subcommand over the session's project list.
#include "cli/projects_command.h"

#include <nlohmann/json.hpp>

#include "app/session.h"
#include "cli/exit_codes.h"
#include "cli/name_output.h"

namespace pellwick::cli {
namespace {

// Prints the known projects with their URLs, one line each or as a JSON array. AddProjectsCommand
// registers the subcommand, binds its flags to an options object and passes that object with
// RunProjects to WhenChosen. RunProjects builds a session, loads the settings before it collects
// the projects, fills in the URLs and filters last, so that the filter can see the URL text. It
// then prints only the visible rows, in list order.
struct ProjectsOptions {
    std::string filter;
    bool json = false;
};

int RunProjects(const Context& context, const ProjectsOptions& options, std::ostream& out) {
    app::SessionOptions sessionOptions;
    sessionOptions.isCommandLineTask = true;
    sessionOptions.keepsRecentProjects = false;
    app::NullSessionHooks hooks;
    app::Session session(context, hooks, sessionOptions);
    session.LoadApplicationSettings();
    session.CollectProjects();
    session.Projects().CollectAppUrls();
    session.Projects().ApplyFilter(options.filter);
    nlohmann::json projects = nlohmann::json::array();
    for (const auto& row : session.Projects().Visible()) {
        // A row without subitems gets an empty URL; reading subItems[0] there would be undefined.
        const std::string url = row.subItems.empty() ? std::string() : row.subItems[0];
        if (options.json) {
            nlohmann::json item;
            PutName(item, "name", row.caption, context.ui);
            item["url"] = url;
            projects.push_back(std::move(item));
        } else {
            out << TextName(row.caption, context.ui) << "\t" << url << "\n";
        }
    }
    if (options.json) {
        out << projects.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    return kExitDone;
}

}  // namespace

void AddProjectsCommand(CLI::App& app, ChosenCommand& chosen) {
    // Shared ownership matters: CLI11 keeps references to filter and json and writes them while
    // parsing, after this function has returned.
    auto options = std::make_shared<ProjectsOptions>();
    CLI::App* command = app.add_subcommand("projects", "list the projects with their server agent URLs");
    command->footer(
        "Lists the projects in the data folder and in the application settings, in the user's order: the\n"
        "name, a tab, and the server agent's URL (\"<no url>\", \"<file not found>\").");
    command->add_option("--filter", options->filter,
                        "only projects whose name or URL holds every word; \"-word\" excludes, double quotes "
                        "group words");
    command->add_flag("--json", options->json, "print the projects as JSON");
    WhenChosen<ProjectsOptions>(*command, chosen, options, RunProjects);
}

}  // namespace pellwick::cli
