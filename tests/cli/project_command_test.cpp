// pellwick-cli project, agent and check: set-up without the window, against the agent under PHP's server;
// and the project names that every command refuses.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/new_project_login.h"
#include "app/project_files.h"
#include "cli/cli_main.h"
#include "serverlink/agent_request.h"
#include "serverlink/agent_script.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/test_context.h"

namespace pellwick::cli {
namespace {

using testing::AgentServer;
using testing::TempFolder;
using testing::WebServerKind;

// The two streams are kept apart so that a test can demand an empty standard output while the
// error text goes to standard error.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

// Fixture for running commands in this process. The folders handed to RunCli come from data, and
// site holds the local web site, so a command's effects can be read back from both. Effects pass
// from one command to the next through the files in data, which is how a test can chain new, set,
// show and delete.
class ProjectCommandTest : public ::testing::Test {
  protected:
    // Writing the file also creates the folder "site", which the tests give as --local. Without it
    // project new would be refused, as the missing_root case below shows.
    ProjectCommandTest() { site.WriteFile("site/index.php", "<?php"); }

    // Runs one command with fresh streams, so the texts in the result belong to this command
    // alone, however many ran before it.
    CliRun Run(const std::vector<std::string>& args) const {
        std::ostringstream out, err;
        const int code = RunCli(args, testing::TestFolders(data), out, err);
        return {code, out.str(), err.str()};
    }

    // Each test has its own project name: the project mutex is shared by the tests' parallel processes.
    std::vector<std::string> NewArgs(const std::string& name, const std::string& url) const {
        return {"project",       "new",  name,     "--url",    url,          "--local", site.Path() + "site",
                "--remote-root", "www/", "--user", "deployer", "--password", "s3cret"};
    }

    TempFolder data;
    TempFolder site;
};

// Each case breaks one rule and keeps the others, so the message that comes back can be tied to
// that rule. A new case should have a single fault too, or the order in which the settings are
// checked decides which message is seen.
TEST_F(ProjectCommandTest, NewRefusesSettingsTheDialogRefuses) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    };
    // The folder made by the fixture, so the local root is acceptable in the cases that are about
    // something else.
    const std::string local = site.Path() + "site";
    // In code_not_in_url the two codes differ in their last digit, 482915737 against 482915736. In
    // short_root the folder "/a" is not created by the test either, yet the expected message is
    // about length, so the length has to be judged before the folder is looked for.
    const std::vector<Case> cases = {
        {"no_script_name",
         {"--url", "http://h/sync/", "--local", local, "--remote-root", "/r"},
         "Your security code must be 9 digits long.\nPlease type 9 more digits"},
        {"too_simple",
         {"--url", "http://h/pellwick_111111111.php", "--local", local, "--remote-root", "/r"},
         "Your security code is too simple. Please try another combination."},
        {"code_not_in_url",
         {"--url", "http://h/pellwick_482915736.php", "--code", "482915737", "--local", local,
          "--remote-root", "/r"},
         "The application URL should contain the full URL to the pellwick_NNN.php file."},
        {"short_root",
         {"--url", "http://h/pellwick_482915736.php", "--local", "/a", "--remote-root", "/r"},
         "Local root directory is too short"},
        {"missing_root",
         {"--url", "http://h/pellwick_482915736.php", "--local", local + "x", "--remote-root", "/r"},
         "Directory: \"" + local + "x\" not found"},
        {"empty_remote",
         {"--url", "http://h/pellwick_482915736.php", "--local", local, "--remote-root", " "},
         "Please enter the remote root directory"},
    };
    for (const Case& c : cases) {
        // The cases can share the name "p" because a refused command leaves no p.synch behind,
        // which the last check of the loop confirms.
        std::vector<std::string> args{"project", "new", "p"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Run(args);
        // A well-formed command with an unacceptable value ends with 1; a command line that cannot
        // be understood ends with 2, as in the next test.
        EXPECT_EQ(run.code, 1) << c.name;
        // The search ties the message to the "error: " in front of it but lets more text follow.
        EXPECT_NE(run.err.find("error: " + c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name;
        EXPECT_FALSE(std::filesystem::exists(data.Path() + "p.synch")) << c.name;
    }
}

TEST_F(ProjectCommandTest, UsageErrorsNameTheOption) {
    // Both --local and --remote-root are left out here; the check asks for the first of them by
    // name.
    const CliRun missing = Run({"project", "new", "p", "--url", "http://h/pellwick_482915736.php"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("--local"), std::string::npos) << missing.err;
    // Project "p" does not exist in this data folder. Showing a project that does not exist gives
    // 1, so the 2 expected here means that the options are judged before the project is looked up.
    const CliRun bad = Run({"project", "show", "p", "--colour"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--colour"), std::string::npos) << bad.err;
}

// One project goes through its whole life here, so the steps depend on their order: the settings
// are read after new, changed by set, and the files are looked for again after delete.
TEST_F(ProjectCommandTest, ShowNeverPrintsThePasswordAndSetAndDeleteWork) {
    ASSERT_EQ(Run(NewArgs("shop", "http://127.0.0.1:1/pellwick_482915736.php")).code, 0);
    const CliRun shown = Run({"project", "show", "shop", "--json"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    const nlohmann::json document = nlohmann::json::parse(shown.out);
    EXPECT_EQ(document["settings"]["edFtpUsername.Text"], "deployer");
    // The output says that there is a password without giving it. The user name, by contrast, is
    // shown as it was entered.
    EXPECT_EQ(document["settings"]["edFtpPassword.Text"], "(set)");
    // "ENC-" begins the stored form of a password, so this search of the whole text catches the
    // stored form under any key, not just in the password's own setting.
    EXPECT_EQ(shown.out.find("ENC-"), std::string::npos);
    EXPECT_EQ(Run({"project", "set", "shop", "edServerTimeAheadBy.Value=2.5"}).code, 0);
    // The value is compared as a JSON number. A string "2.5" in the output would not be equal to
    // 2.5 and would fail the test.
    EXPECT_EQ(nlohmann::json::parse(
                  Run({"project", "show", "shop", "--json"}).out)["settings"]["edServerTimeAheadBy.Value"],
              2.5);
    // An unknown setting is reported with 1, not with the 2 of a usage error: the argument has the
    // right form, KEY=VALUE, but its key is not known.
    const CliRun unknown = Run({"project", "set", "shop", "nonsense.Text=1"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_NE(unknown.err.find("Unknown setting: nonsense.Text"), std::string::npos);
    // The data folder belongs to this test and holds one project, so the first element of the list
    // must be "shop".
    const CliRun listed = Run({"projects", "--json"});
    EXPECT_EQ(nlohmann::json::parse(listed.out)[0]["name"], "shop");
    // No agent runs in this test, so the two files that go with a snapshot are put there by hand.
    // They let the test see that delete takes them away together with the project.
    data.WriteFile("shop.snapshot", "|files.v2|\r\n");
    data.WriteFile("shop.snapshot.agent", "1.0.0.30\r\n");
    EXPECT_EQ(Run({"project", "delete", "shop", "--json"}).code, 0);
    // The same command gave 0 before the delete, so the 1 comes from the project being gone.
    EXPECT_EQ(Run({"project", "show", "shop"}).code, 1);
    EXPECT_FALSE(std::filesystem::exists(data.Path() + "shop.snapshot"));
    EXPECT_FALSE(std::filesystem::exists(data.Path() + "shop.snapshot.agent"))
        << "the snapshot's agent record";
}

TEST_F(ProjectCommandTest, EveryJsonOutputParses) {
    // The project lock is machine-wide: names of this process's own; one of them is not UTF-8.
    for (const std::string& name :
         {"json_" + std::to_string(getpid()), "caf\xE9_" + std::to_string(getpid())}) {
        struct Case {
            const char* what;
            std::vector<std::string> args;
        };
        // A copy is needed because "--json" has to be appended to the common arguments before they
        // go into the table.
        std::vector<std::string> created = NewArgs(name, "http://127.0.0.1:1/pellwick_482915736.php");
        created.push_back("--json");
        // The table is a sequence, not a loose set: project new has to come first and project
        // delete last, since the commands between them need the project to exist.
        const std::vector<Case> cases = {
            {"project new", created},
            {"project show", {"project", "show", name, "--json"}},
            {"project set", {"project", "set", name, "edServerTimeAheadBy.Value=1", "--json"}},
            {"agent", {"agent", name, "--json"}},
            {"agent --out", {"agent", name, "--out", site.Path() + "agent.php", "--json"}},
            {"projects", {"projects", "--json"}},
            {"project delete", {"project", "delete", name, "--json"}},
        };
        for (const Case& c : cases) {
            const CliRun run = Run(c.args);
            EXPECT_EQ(run.code, 0) << c.what << ": " << run.err;
            // accept() returns false on bad input instead of throwing, and it also rejects text
            // that is not valid UTF-8. The lone byte E9 in the second name would therefore fail
            // here if it were copied into the output as it is.
            EXPECT_TRUE(nlohmann::json::accept(run.out)) << c.what << ": " << run.out;
        }
    }
}

TEST_F(ProjectCommandTest, NewWithoutALoginGetsTheGeneratedOneOfItsOwn) {
    testing::RecordingUi ui;
    // A context over the same data folder lets the test read the stored settings through the app
    // layer, where the password can be seen in its stored form, which project show does not print.
    const Context context = testing::MakeTestContext(data, ui);
    std::vector<std::string> passwords;
    for (const std::string name : {"gen_a", "gen_b"}) {
        const std::string suffix = "_" + std::to_string(getpid());
        // Neither --user nor --password is given, which is what makes the command fill in a login.
        // The process number in the name keeps parallel runs from sharing a project lock.
        ASSERT_EQ(Run({"project", "new", name + suffix, "--url", "http://h/pellwick_482915736.php", "--local",
                       site.Path() + "site", "--remote-root", "www/"})
                      .code,
                  0);
        const Result<app::ProjectSettings> settings = app::ReadProjectSettings(context, name + suffix);
        ASSERT_TRUE(settings) << settings.error().text;
        EXPECT_EQ(settings->ftpUsername, app::kNewProjectAgentUser);
        EXPECT_TRUE(settings->ftpPassword.starts_with("ENC-")) << settings->ftpPassword;
        // Four characters for "ENC-" and 48 after them, 52 in all. A different length of the
        // generated password would show up here.
        EXPECT_EQ(settings->ftpPassword.size(), 4U + 2 * 24);
        passwords.push_back(settings->ftpPassword);
    }
    // Both elements exist at this point, because a failed ASSERT in the loop leaves the test
    // before it gets here.
    EXPECT_NE(passwords[0], passwords[1]) << "each project gets its own";
}

TEST_F(ProjectCommandTest, AgentExpiresTheGivenDaysFromNow) {
    ASSERT_EQ(Run(NewArgs("expiring", "http://127.0.0.1:1/pellwick_482915736.php")).code, 0);
    // The command reads the clock itself, so its exact moment is unknown. Reading the clock before
    // and after gives two bounds, and the expiry it writes must lie between the same sums made
    // from them.
    const auto before = std::chrono::system_clock::now();
    const CliRun agent = Run({"agent", "expiring", "--expires", "3", "--delete-when-expired"});
    const auto after = std::chrono::system_clock::now();
    ASSERT_EQ(agent.code, 0) << agent.err;
    // The line break in front makes sure that the assignment is found at the start of a line and
    // not inside a comment or another statement.
    const std::string setting = "\r\n$pellwick_expires = '";
    const std::size_t start = agent.out.find(setting);
    ASSERT_NE(start, std::string::npos) << agent.out.substr(0, 4000);
    // The time is the 19 characters after the opening quote. The checks below compare it as text,
    // which works because the form's order as text is its order in time.
    const std::string expires = agent.out.substr(start + setting.size(), 19);
    EXPECT_GE(expires, AgentExpiryTime(before, 3));
    EXPECT_LE(expires, AgentExpiryTime(after, 3));
    EXPECT_NE(agent.out.find("\r\n$pellwick_delete_when_expired = '1';\r\n"), std::string::npos);

    // Without --expires the setting is still written, but empty. This is the counterpart of the
    // dated script above.
    const CliRun never = Run({"agent", "expiring"});
    EXPECT_NE(never.out.find("\r\n$pellwick_expires = '';\r\n"), std::string::npos);
    // Deleting on expiry needs an expiry, so the option is refused alone, and the next line shows
    // that zero days is no valid span.
    EXPECT_NE(Run({"agent", "expiring", "--delete-when-expired"}).code, 0);
    EXPECT_NE(Run({"agent", "expiring", "--expires", "0"}).code, 0);
}

TEST_F(ProjectCommandTest, WrittenAgentTakesTheProjectsLoginAndCheckFindsTheServer) {
    ASSERT_EQ(Run(NewArgs("agentshop", "http://127.0.0.1:1/pellwick_482915736.php")).code, 0);
    const CliRun agent = Run({"agent", "agentshop", "--out", site.Path() + "agent.php"});
    ASSERT_EQ(agent.code, 0) << agent.err;
    // With --out the script goes to the file, and nothing is left for standard output.
    EXPECT_EQ(agent.out, "");
    AgentServer server(WebServerKind::PhpBuiltIn, site.ReadFile("agent.php"), "482915736");
    // One project set command takes both settings. They have to be in place before the agent is
    // written again, because it is made from the project's settings.
    ASSERT_EQ(Run({"project", "set", "agentshop", "edApplicationURL.Text=" + server.Url(),
                   "edRemoteRootDirectory.Text=" + server.WebRoot()})
                  .code,
              0);
    // The agent names the project's remote root as the root it never leaves: written again for the new one.
    ASSERT_EQ(Run({"agent", "agentshop", "--out", server.WebRoot() + "pellwick_482915736.php"}).code, 0);

    const CliRun check = Run({"check", "agentshop", "--json"});
    EXPECT_EQ(check.code, 0) << check.out << check.err;
    const nlohmann::json found = nlohmann::json::parse(check.out);
    EXPECT_TRUE(found["ok"].get<bool>()) << check.out;
    // The url check has to come first in the list; the other two are found by name in the loop
    // below, so their places may change.
    EXPECT_EQ(found["checks"][0]["check"], "url");
    EXPECT_NE(found["checks"][0]["text"].get<std::string>().find("Location is OK: " + server.Url()),
              std::string::npos);
    // Where uploads write their parts first: above the web root, which PHP may write here.
    std::string partsFolder;
    std::string siteRoot;
    for (const nlohmann::json& one : found["checks"]) {
        if (one["check"] == "parts folder") {
            EXPECT_TRUE(one["ok"].get<bool>());
            partsFolder = one["text"].get<std::string>();
        }
        if (one["check"] == "site root") {
            siteRoot = one["text"].get<std::string>();
        }
    }
    // The text has two parts divided by a line break: the folder, then where it lies. If the check
    // were absent, partsFolder would still be empty and this comparison would fail.
    EXPECT_EQ(partsFolder, server.BaseFolder() + ".pellwick-parts/\r\noutside the web root") << check.out;
    EXPECT_EQ(siteRoot, server.WebRoot()) << check.out;

    // Another login is refused by the written agent.
    ASSERT_EQ(Run({"project", "set", "agentshop", "edFtpUsername.Text=intruder"}).code, 0);
    // The agent on the server still has the login "deployer", since it was not written again after
    // the change. The plain output is used here, with lines of the form check, tab, state, tab,
    // text.
    const CliRun refused = Run({"check", "agentshop"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.out.find("url\tfailed\t"), std::string::npos) << refused.out;
    // Each failed line is named on standard error too, for a script's log.
    std::istringstream lines(refused.out);
    int failed = 0;
    for (std::string line; std::getline(lines, line);) {
        // For "url\tfailed\tx" the tabs are at 3 and 10, so the state is the 6 characters from 4.
        // In a line without a tab, first is npos and first + 1 wraps to 0; the second search then
        // finds nothing either, and the ASSERT below reports the line.
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        ASSERT_NE(second, std::string::npos) << line;
        if (line.substr(first + 1, second - first - 1) != "failed") {
            continue;
        }
        ++failed;
        // The same three parts in the form used on standard error: "url\tfailed\tx" must appear
        // there as "error: url failed: x" with its line end.
        const std::string named =
            "error: " + line.substr(0, first) + " failed: " + line.substr(second + 1) + "\n";
        EXPECT_NE(refused.err.find(named), std::string::npos) << named << " in:\n" << refused.err;
    }
    // Without this the loop would also pass on an output in which no line had failed.
    EXPECT_GE(failed, 1);
}

// Every argument that names a project takes only a plain file name; another is a usage error, like any other
// value an option does not take. The data folder sits one level down, so a name leading out of it would
// still land in the test's own folder.
TEST_F(ProjectCommandTest, EveryProjectArgumentRefusesANameThatLeavesTheDataFolder) {
    struct Name {
        std::string name;
        std::string refusal;
    };
    // The names cover a way out of the folder, a path into an existing subfolder, both kinds of
    // slash, the bare parent name and a control character. In the last one the escape is a tab
    // followed by "here", which is why the message speaks of U+0009.
    const Name names[] = {
        {"../evil", "A project name cannot contain \"/\": ../evil"},
        {"acme/www", "A project name cannot contain \"/\": acme/www"},
        {"acme\\www", "A project name cannot contain \"\\\": acme\\www"},
        {"..", "A project name cannot be \"..\""},
        {"tab\there", "A project name cannot contain the control character U+0009"},
    };
    ResolvedFolders folders = testing::TestFolders(data);
    folders.dataFolder = data.Path() + "data/";
    // This creates the data folder itself as well as acme. With acme in place, "acme/www" would
    // lead to a folder that can be written to, so a refusal cannot come from a failed write.
    std::filesystem::create_directories(folders.dataFolder + "acme");
    const std::string local = site.Path() + "site";
    for (const Name& n : names) {
        // Apart from the name, the arguments are meant to be complete, so that the name is what
        // gets refused. A new command that takes a project name belongs in this list.
        const std::vector<std::vector<std::string>> commands = {
            {"project", "new", n.name, "--url", "http://h/pellwick_482915736.php", "--local", local,
             "--remote-root", "/r"},
            {"project", "show", n.name},
            {"project", "set", n.name, "edServerTimeAheadBy.Value=1"},
            {"project", "delete", n.name},
            {"agent", n.name, "--out", site.Path() + "agent.php"},
            {"check", n.name},
            {"verify", n.name},
            {"compare", "--project", n.name},
            {"snapshot", n.name},
            {"download", n.name, "index.php"},
            {"download-all", n.name},
            {"delete-remote", n.name},
            {"rename-remote", n.name, "index.php", "home.php"},
            {"queue", n.name},
            {"upload", n.name},
        };
        for (const std::vector<std::string>& args : commands) {
            // RunCli is called directly because the fixture's Run would use data as it is and not
            // the folder one level down.
            std::ostringstream out, err;
            const int code = RunCli(args, folders, out, err);
            const std::string what = args[0] + " " + args[1] + " " + n.name;
            EXPECT_EQ(code, 2) << what << ": " << err.str();
            EXPECT_NE(err.str().find(n.refusal), std::string::npos) << what << ": " << err.str();
            EXPECT_EQ(out.str(), "") << what;
        }
    }
    std::vector<std::string> written;
    // The walk starts above the data folder, so a file that "../evil" had put beside it would be
    // found too. The folders made by the test itself do not count, as just regular files are
    // collected.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data.Path())) {
        if (entry.is_regular_file()) {
            written.push_back(entry.path().string());
        }
    }
    EXPECT_EQ(written, std::vector<std::string>{}) << "nothing is written anywhere";
    EXPECT_FALSE(std::filesystem::exists(site.Path() + "agent.php"));
}

// A mistyped data folder has to be reported: creating it would show an empty project list and hide
// the mistake.
TEST_F(ProjectCommandTest, MissingDataFolderIsReportedNotCreated) {
    ResolvedFolders folders = testing::TestFolders(data);
    folders.dataFolder = data.Path() + "absent/";
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({"projects"}, folders, out, err), 1);
    EXPECT_NE(err.str().find("The data folder does not exist: " + folders.dataFolder), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folders.dataFolder));
    // The same absent folder is passed again: help needs no data and has to work without it.
    std::ostringstream helpOut, helpErr;
    EXPECT_EQ(RunCli({"help", "compare"}, folders, helpOut, helpErr), 0);
    EXPECT_NE(helpOut.str().find("same (checked)"), std::string::npos) << helpOut.str();
}

}  // namespace
}  // namespace pellwick::cli
