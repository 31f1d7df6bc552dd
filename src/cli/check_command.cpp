// Runs each check in turn and prints what it found; the exit code is 1 when any check failed.
#include "cli/check_command.h"

#include <nlohmann/json.hpp>

#include "app/connection_check.h"
#include "app/project_files.h"
#include "app/settings_validation.h"
#include "cli/exit_codes.h"
#include "cli/parse.h"
#include "common/text.h"
#include "serverlink/agent_client.h"

namespace pellwick::cli {
namespace {

// How the agent begins its answer when uploads have no folder for their parts.
constexpr std::string_view kNoPartsFolder = "none: ";

// Loads and validates a project's settings, then puts a series of questions to the agent through
// one HTTP client and reports the answers. Each answer passes through Record into a list of
// findings, so a failed check does not keep the later ones from running. Output starts after the
// last check, as tab-separated lines or one JSON document, and the exit code is drawn from the
// same list.
struct CheckOptions {
    std::string name;
    bool json = false;
};

struct Finding {
    std::string check;
    bool ok;
    std::string text;
};

// The CR LF pair is replaced before the single characters, so it becomes one space and not two.
// This keeps each finding on one output line even when the agent's answer has several.
std::string OneLine(const std::string& text) {
    return ReplaceAll(ReplaceAll(ReplaceAll(text, "\r\n", " "), "\r", " "), "\n", " ");
}

// The describe function runs only on a successful result and turns its value into text; a failed
// result contributes its own error text. This lets checks with different result types share one
// list.
template <typename T, typename Describe>
void Record(std::vector<Finding>& findings, const char* check, const Result<T>& result, Describe describe) {
    findings.push_back(result ? Finding{check, true, describe(*result)}
                              : Finding{check, false, result.error().text});
}

nlohmann::json LimitsJson(const ServerLimits& limits) {
    nlohmann::json json = {{"postMaxSize", limits.postMaxSize},
                           {"uploadMaxFilesize", limits.uploadMaxFilesize},
                           {"memoryLimit", limits.memoryLimit},
                           {"maxExecutionTime", limits.maxExecutionTime},
                           {"timeLimitLifted", limits.timeLimitLifted},
                           {"phpVersion", limits.phpVersion},
                           {"opcacheEnabled", limits.opcacheEnabled},
                           {"opcacheValidatesTimestamps", limits.opcacheValidatesTimestamps},
                           {"partsFolder", limits.partsFolder}};
    if (limits.freeSpace) {
        json["freeSpace"] = *limits.freeSpace;
    }
    return json;
}

int RunCheck(const Context& context, const CheckOptions& options, std::ostream& out) {
    Result<app::ProjectSettings> settings = app::ReadProjectSettings(context, options.name);
    if (!settings) {
        return Fail(context, settings.error());
    }
    if (const std::optional<app::SettingsProblem> problem = app::ValidateProjectSettings(*settings)) {
        return Fail(context, problem->error);
    }
    const app::ConnectionTarget target{settings->applicationUrl,
                                       {settings->ftpUsername, settings->ftpPassword},
                                       settings->remoteRootDirectory,
                                       settings->httpTempFolderRelative};
    AgentClient client;
    std::vector<Finding> findings;
    Record(findings, "url", app::VerifyUrl(client, context, target),
           [](const std::string& text) { return text; });
    const Result<app::PathVerification> root = app::VerifyRemoteRoot(client, context, target);
    Record(findings, "remote root", root, [](const app::PathVerification& found) { return found.message; });
    if (root && !root->partsFolder.empty()) {
        const bool found = !root->partsFolder.starts_with(kNoPartsFolder);
        findings.push_back({"parts folder", found, root->partsFolder});
    }
    if (root && !root->siteRoot.empty()) {
        findings.push_back({"site root", true, root->siteRoot});
    }
    const Result<std::optional<ServerLimits>> limits = app::VerifyServerLimits(client, context, target);
    Record(findings, "server limits", limits, [&settings](const std::optional<ServerLimits>& found) {
        return ReplaceAll(
            app::ServerLimitsFinding(found, static_cast<std::int64_t>(settings->uploadChunkSize)), "\r\n",
            "; ");
    });
    if (!Trim(target.tempFolder).empty()) {
        Record(findings, "temp folder", app::VerifyTempFolder(client, context, target),
               [](const std::string& text) { return text; });
    }
    Record(findings, "script location", app::DetectScriptLocation(client, context, target),
           [](const std::string& text) { return text; });
    const Result<double> offset = app::DetectTimeOffset(client, context, target);
    Record(findings, "time offset", offset, [&settings](double hours) {
        return "the server is " + FormatTimeOffset(hours) + " hours ahead; the project says " +
               FormatTimeOffset(settings->serverTimeAheadBy);
    });
    bool allOk = true;
    nlohmann::json checks = nlohmann::json::array();
    for (const Finding& finding : findings) {
        allOk = allOk && finding.ok;
        if (options.json) {
            checks.push_back({{"check", finding.check}, {"ok", finding.ok}, {"text", finding.text}});
        } else {
            out << finding.check << '\t' << (finding.ok ? "ok" : "failed") << '\t' << OneLine(finding.text)
                << '\n';
        }
        // A script that keeps only standard error still learns which check failed and why.
        if (!finding.ok) {
            context.ui.Error(finding.check + " failed: " + OneLine(finding.text));
        }
    }
    if (options.json) {
        nlohmann::json document = {{"project", options.name}, {"ok", allOk}, {"checks", checks}};
        if (limits && *limits) {
            document["serverLimits"] = LimitsJson(**limits);
        }
        if (offset) {
            document["detectedOffset"] = *offset;
            document["projectOffset"] = settings->serverTimeAheadBy;
        }
        out << document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
    return allOk ? kExitDone : kExitFailed;
}

}  // namespace

void AddCheckCommand(CLI::App& app, ChosenCommand& chosen) {
    auto options = std::make_shared<CheckOptions>();
    CLI::App* command =
        app.add_subcommand("check", "verify the URL, login, folders and time offset against the agent");
    command->footer(
        "One line per check: its name, \"ok\" or \"failed\", and what the agent answered; a failed check is\n"
        "named on standard error too. The settings are not changed; `project set NAME\n"
        "edServerTimeAheadBy.Value=H` takes a detected offset.");
    command->add_option("name", options->name, "the project's name")->required()->check(ProjectNameCheck());
    command->add_flag("--json", options->json, "print the findings as JSON");
    WhenChosen<CheckOptions>(*command, chosen, options, RunCheck);
}

}  // namespace pellwick::cli
