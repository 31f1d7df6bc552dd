// Writes the agent with the project's login and site root: CR LF line ends, no final line break.
#include "cli/agent_command.h"

#include <nlohmann/json.hpp>

#include <chrono>

#include "app/project_files.h"
#include "cli/exit_codes.h"
#include "cli/parse.h"
#include "common/files.h"
#include "common/text.h"
#include "serverlink/agent_script.h"

namespace pellwick::cli {
namespace {

struct AgentOptions {
    std::string name;
    std::string outFile;
    // 0: the agent never expires.
    int expiresDays = 0;
    bool deleteWhenExpired = false;
    bool json = false;
};

std::string DeployedText(std::string_view script) {
    // Existing CR LF pairs are reduced to LF first, since otherwise the second replacement would
    // turn them into CR CR LF. "a\r\nb\n\n" becomes "a\nb\n\n", then "a\r\nb\r\n\r\n", and the
    // loop below cuts it to "a\r\nb".
    std::string text = ReplaceAll(ReplaceAll(script, "\r\n", "\n"), "\n", "\r\n");
    while (text.ends_with("\r\n")) {
        text.resize(text.size() - 2);
    }
    return text;
}

int RunAgent(const Context& context, const AgentOptions& options, std::ostream& out) {
    const Result<app::ProjectSettings> settings = app::ReadProjectSettings(context, options.name);
    if (!settings) {
        return Fail(context, settings.error());
    }
    // An agent without a login would serve anyone who finds its address.
    if (settings->ftpUsername.empty() || settings->ftpPassword.empty()) {
        return Fail(context, Error{"The project has no login: set edFtpUsername.Text and edFtpPassword.Text "
                                   "(pellwick-cli project set)",
                                   ErrorKind::Refusal});
    }
    std::optional<std::string> script =
        ConfigureAgentScript(EmbeddedAgentScript(), settings->ftpUsername, settings->ftpPassword);
    if (script) {
        script = SetAgentSiteRoot(*script, settings->remoteRootDirectory);
    }
    if (script && options.expiresDays > 0) {
        script =
            SetAgentExpiry(*script, AgentExpiryTime(std::chrono::system_clock::now(), options.expiresDays),
                           options.deleteWhenExpired);
    }
    if (!script) {
        return Fail(context, Error{"The carried agent script has no settings block"});
    }
    const std::string text = DeployedText(*script);
    const std::string fileName = AgentScriptFileName(settings->applicationSecurityCode);
    if (options.outFile.empty()) {
        if (options.json) {
            out << nlohmann::json{{"project", options.name}, {"fileName", fileName}, {"script", text}}.dump(
                       -1, ' ', false, nlohmann::json::error_handler_t::replace)
                << '\n';
        } else {
            out << text;
        }
        return kExitDone;
    }
    if (!WriteFileAtomically(options.outFile, text)) {
        return Fail(context, Error{"Could not write " + options.outFile});
    }
    context.ui.Information("Agent written to " + options.outFile + "\r\nCopy it to the server as " +
                           fileName);
    if (options.json) {
        out << nlohmann::json{{"project", options.name}, {"fileName", fileName}, {"file", options.outFile}}
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
            << '\n';
    }
    return kExitDone;
}

}  // namespace

void AddAgentCommand(CLI::App& app, ChosenCommand& chosen) {
    auto options = std::make_shared<AgentOptions>();
    CLI::App* command = app.add_subcommand("agent", "write the server agent script with the project's login");
    command->footer(
        "Copy the script to the server under the name the project's URL ends in (pellwick_<code>.php).\n"
        "Without --out the script goes to standard output.");
    command->add_option("name", options->name, "the project's name")->required()->check(ProjectNameCheck());
    command->add_option("--out", options->outFile, "the file to write");
    CLI::Option* expires =
        command
            ->add_option(
                "--expires", options->expiresDays,
                "the agent refuses every request from DAYS days on (\"error: this agent has expired\")")
            ->check(CLI::PositiveNumber);
    command
        ->add_flag("--delete-when-expired", options->deleteWhenExpired,
                   "once expired, the agent deletes itself at the next request")
        ->needs(expires);
    command->add_flag("--json", options->json, "print the file name (and without --out the script) as JSON");
    WhenChosen<AgentOptions>(*command, chosen, options, RunAgent);
}

}  // namespace pellwick::cli
