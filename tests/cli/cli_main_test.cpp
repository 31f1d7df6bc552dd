// Top-level options of pellwick-cli.
#include "cli/cli_main.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/test_context.h"

namespace pellwick::cli {
namespace {

// Runs the command line's entry point inside the test process and checks what it answers without a
// project: version, help, no arguments and an unknown command. Every run gets a fresh temporary
// data folder and its own string streams, and comes back as the exit code with both texts, so no
// test depends on another.
struct CliRun {
    int code;
    std::string out;
    std::string err;
};

CliRun RunCliWith(std::vector<std::string> args) {
    const pellwick::testing::TempFolder data;
    std::ostringstream out, err;
    int code = RunCli(args, pellwick::testing::TestFolders(data), out, err);
    return {code, out.str(), err.str()};
}

TEST(CliMain, VersionPrintsTheProgramTitle) {
    CliRun run = RunCliWith({"--version"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "Pellwick 1.0\n");
}

TEST(CliMain, HelpSucceedsAndNoArgumentsFails) {
    EXPECT_EQ(RunCliWith({"--help"}).code, 0);
    CliRun bare = RunCliWith({});
    // Only failure is pinned here, not the code. The usage text still goes to standard output.
    EXPECT_NE(bare.code, 0);
    EXPECT_NE(bare.out.find("Usage:"), std::string::npos);
}

TEST(CliMain, HelpListsEveryCommandAndTheExitCodesAndEachCommandHasItsOwn) {
    const CliRun help = RunCliWith({"help"});
    ASSERT_EQ(help.code, 0) << help.err;
    EXPECT_NE(help.out.find("Exit codes: 0 done, 1 failed, 2 usage error, 3 a question had no answer."),
              std::string::npos)
        << help.out;
    for (const char* command : {"projects", "project", "agent", "check", "compare", "queue", "upload",
                                "snapshot", "download", "download-all", "delete-remote", "rename-remote"}) {
        // The line break and two spaces before the name and the space after it pin a whole entry.
        // Without them "project" would be found inside "projects", and "download" inside
        // "download-all".
        EXPECT_NE(help.out.find(std::string("\n  ") + command + " "), std::string::npos) << command;
        const CliRun own = RunCliWith({command, "--help"});
        EXPECT_EQ(own.code, 0) << command;
        EXPECT_NE(own.out.find(std::string("pellwick-cli ") + command), std::string::npos) << own.out;
        EXPECT_EQ(own.err, "") << command;
    }
}

TEST(CliMain, UnknownCommandIsReported) {
    CliRun run = RunCliWith({"frobnicate"});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("unknown command: frobnicate"), std::string::npos);
}

}  // namespace
}  // namespace pellwick::cli
