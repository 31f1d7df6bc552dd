// The README's getting-started commands, run as written by bash against the agent under PHP's server.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "common/files.h"
#include "platform/process.h"
#include "serverlink/agent_script.h"
#include "support/agent_server.h"
#include "support/temp_folder.h"

namespace pellwick::cli {
namespace {

// The fenced block that follows the marker comment; empty when there is none.
std::string MarkedBlock(const std::string& markdown, const std::string& marker) {
    // The fence has to follow the marker directly, on the next line and with "sh" as its language.
    // Anything between them counts as no block.
    const std::size_t at = markdown.find("<!-- " + marker + " -->\n```sh\n");
    if (at == std::string::npos) {
        return "";
    }
    const std::size_t start = markdown.find('\n', markdown.find("```sh", at)) + 1;
    const std::size_t end = markdown.find("\n```", start);
    // The added 1 keeps the last line's own line break. For a block with the single line "ls", end
    // - start is 2 and three characters are taken, "ls" and the break.
    return end == std::string::npos ? "" : markdown.substr(start, end - start + 1);
}

// Takes what stands before the first "=" of each line and skips lines without one. "PROJECT=shop"
// gives "PROJECT"; nothing is trimmed, so "export PROJECT=shop" would give "export PROJECT". Being
// a set, the result ignores order and repetition.
std::set<std::string> AssignedNames(const std::string& block) {
    std::set<std::string> names;
    std::istringstream lines(block);
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t equals = line.find('='); equals != std::string::npos) {
            names.insert(line.substr(0, equals));
        }
    }
    return names;
}

TEST(ReadmeGettingStarted, CommandsRunAsWrittenAgainstTheAgent) {
    // A README that cannot be read becomes an empty text, so it ends in the same failed check
    // below as one without the block.
    const std::string readme = ReadWholeFile(PELLWICK_SOURCE_DIR "/README.md").value_or(std::string());
    const std::string commands = MarkedBlock(readme, "getting-started: commands");
    ASSERT_FALSE(commands.empty()) << "README.md has no getting-started commands block";

    // The server starts with an agent of another login; the README's copy step must replace it.
    const std::string oldAgent = *ConfigureAgentScript(EmbeddedAgentScript(), "someone", "ENC-other");
    testing::AgentServer server(testing::WebServerKind::PhpBuiltIn, oldAgent);
    testing::TempFolder home;
    testing::TempFolder work;
    home.WriteFile("sites/example/index.html", "<h1>home</h1>");
    home.WriteFile("sites/example/css/site.css", "h1 { color: teal }");

    // The README's variables, pointed at the harness; the project lock is machine-wide, hence the pid.
    const std::vector<std::pair<std::string, std::string>> variables = {
        {"PROJECT", "readme_" + std::to_string(getpid())},
        {"LOCAL_DIR", home.Path() + "sites/example"},
        {"AGENT_URL", server.Url()},
        {"REMOTE_ROOT", server.WebRoot()},
        {"SERVER_DEST", server.WebRoot()},
    };
    // The names set here are compared with those in the README's settings block in both
    // directions, so a variable added or renamed on one side alone fails the test.
    std::set<std::string> given;
    for (const auto& [name, value] : variables) {
        given.insert(name);
    }
    EXPECT_EQ(AssignedNames(MarkedBlock(readme, "getting-started: settings")), given)
        << "the README's settings and the variables set here differ";

    const std::string script = work.WriteFile("getting-started.sh", commands);
    // The two variables are removed so that the data folder follows from HOME, which points into a
    // temporary folder. The folder of the built program comes first in PATH, ahead of any
    // installed copy.
    std::vector<std::string> argv = {"env",
                                     "-u",
                                     "PELLWICK_DATA_DIR",
                                     "-u",
                                     "XDG_DATA_HOME",
                                     "HOME=" + home.Path(),
                                     "PATH=" PELLWICK_CLI_FOLDER ":" + std::string(std::getenv("PATH"))};
    // env takes its assignments before the command it runs, so the variables have to be added
    // before bash is.
    for (const auto& [name, value] : variables) {
        argv.push_back(std::string(name).append("=").append(value));
    }
    // With these options the script stops at a failing command, at an unset variable and at a
    // failure inside a pipe, so a step that goes wrong is not hidden by a later one that succeeds.
    argv.insert(argv.end(), {"bash", "-euo", "pipefail", script});
    std::string output;
    const int code = platform::RunCommandCaptureOutput(argv, work.Path(), output);
    ASSERT_EQ(code, 0) << output << "\n" << server.Logs();

    // This relies on PROJECT being the first entry of the variables.
    const std::string project = variables[0].second;
    EXPECT_FALSE(
        ReadWholeFile(home.Path() + ".local/share/pellwick/" + project + ".synch").value_or("").empty());
    const std::string agentName = "pellwick_482915736.php";
    // The script ran with work as its current folder, so the agent it wrote lies there. The
    // server's copy has to equal it and no longer be the one the server started with.
    EXPECT_EQ(ReadWholeFile(server.WebRoot() + agentName), ReadWholeFile(work.Path() + agentName));
    EXPECT_NE(ReadWholeFile(server.WebRoot() + agentName), oldAgent);
    EXPECT_EQ(ReadWholeFile(server.WebRoot() + "index.html"), "<h1>home</h1>");
    EXPECT_EQ(ReadWholeFile(server.WebRoot() + "css/site.css"), "h1 { color: teal }");

    // The first comparison shows the site as new; after the upload only the agent is left, on the server.
    const std::size_t uploaded = output.find("uploaded: 2, skipped: 0, failed: 0");
    ASSERT_NE(uploaded, std::string::npos) << output;
    // The upload's summary line divides the output into the comparison before it and the one after
    // it, since the same words mean success in one half and failure in the other.
    const std::string before = output.substr(0, uploaded);
    const std::string after = output.substr(uploaded);
    // 13 is the length in bytes of "<h1>home</h1>", the file written above.
    EXPECT_NE(before.find("local only\tindex.html\t13\t"), std::string::npos) << output;
    EXPECT_NE(before.find("local only\tcss/site.css\t"), std::string::npos) << output;
    EXPECT_NE(after.find("server only\t" + agentName + "\t"), std::string::npos) << output;
    EXPECT_EQ(after.find("local only"), std::string::npos) << output;
    EXPECT_EQ(after.find("modified"), std::string::npos) << output;
}

}  // namespace
}  // namespace pellwick::cli
