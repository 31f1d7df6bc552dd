// The terminal Ui: where texts go, how questions are answered, and the progress line.
#include "cli/terminal_ui.h"

#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "cli/cli_main.h"
#include "support/test_context.h"

namespace pellwick::cli {
namespace {

// Tests TerminalUi on string streams in place of a real terminal. A Terminal owns the streams and
// builds a Ui on its input and error streams; its output stream is never handed over, and some
// tests check that it stays empty. The option helpers below select the three ways a question can
// end: answered by a preset, read from the input, or cancelled for want of an answer. The last
// test goes through RunCli instead, to check the global option that gives the preset answer.
struct Terminal {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;

    explicit Terminal(std::string input = {}) : in(std::move(input)) {}

    // The Ui works on this object's streams, so the Terminal has to outlive it; the tests declare
    // it first.
    TerminalUi Ui(TerminalUiOptions options) { return TerminalUi(in, err, options); }
};

// The values are set by position: the preset answer, whether the input counts as a terminal, and
// whether the progress line is drawn.
TerminalUiOptions Yes() {
    return {Answer::Yes, false, false};
}
TerminalUiOptions Interactive() {
    return {std::nullopt, true, false};
}
// The defaults give no preset answer, no terminal and no progress line.
TerminalUiOptions Unattended() {
    return {};
}

TEST(TerminalUi, EveryTextGoesToTheErrorStreamLeavingOutputForData) {
    Terminal t;
    TerminalUi ui = t.Ui(Unattended());
    ui.Information("Snapshot saved");
    ui.LogLine("2024-05-01 10:00:00: uploaded a.php");
    ui.Error("Could not connect");
    ui.AddErrorMessage("upload error: a.php");
    EXPECT_EQ(t.out.str(), "");
    // Error puts "error: " in front of its text, while AddErrorMessage prints the text as given.
    EXPECT_EQ(t.err.str(),
              "Snapshot saved\n2024-05-01 10:00:00: uploaded a.php\nerror: Could not connect\nupload error: "
              "a.php\n");
}

TEST(TerminalUi, QuietKeepsOnlyErrorsAndWarnings) {
    Terminal t;
    TerminalUiOptions options = Unattended();
    options.quiet = true;
    // The progress line is switched on so that its absence below is due to quiet and not to this
    // option.
    options.progressLine = true;
    TerminalUi ui = t.Ui(options);
    ui.Information("Snapshot saved");
    ui.Notify("done");
    ui.LogLine("a log line");
    ui.SetProgress("scanning", 10);
    ui.Error("Could not connect");
    ui.AddErrorMessage("warning: odd name");
    EXPECT_EQ(t.err.str(), "error: Could not connect\nwarning: odd name\n");
}

TEST(TerminalUi, CarriageReturnsBecomeLineBreaks) {
    Terminal t;
    TerminalUi ui = t.Ui(Unattended());
    // The lone "\r" and the "\r\n" pair each become one line break, so no empty line appears after
    // "second".
    ui.Information("first\rsecond\r\nthird");
    EXPECT_EQ(t.err.str(), "first\nsecond\nthird\n");
}

TEST(TerminalUi, YesOptionAnswersYesAndOkAndKeepsTheProposedInput) {
    Terminal t;
    TerminalUi ui = t.Ui(Yes());
    EXPECT_EQ(ui.AskYesNoCancel("Overwrite the server file?"), Answer::Yes);
    EXPECT_TRUE(ui.AskOkCancel("Delete 3 remote files?"));
    EXPECT_EQ(ui.InputBox("Rename", "New name:", "a.php"), std::optional<std::string>("a.php"));
    // A question answered by the option does not count as unanswered.
    EXPECT_FALSE(ui.HadUnansweredQuestion());
    // The question and the answer chosen for it are both written out, so the log shows what was
    // agreed to without a user.
    EXPECT_NE(t.err.str().find("Overwrite the server file?\n-> Yes (--yes)\n"), std::string::npos)
        << t.err.str();
    EXPECT_NE(t.err.str().find("Delete 3 remote files?\n-> OK (--yes)\n"), std::string::npos) << t.err.str();
    EXPECT_EQ(t.out.str(), "");
}

TEST(TerminalUi, WithoutTerminalOrAnswerQuestionsFailClearlyAndCancel) {
    Terminal t("y\n");  // input that is not a terminal is never read as an answer
    TerminalUi ui = t.Ui(Unattended());
    EXPECT_EQ(ui.AskYesNoCancel("Overwrite the server file?"), Answer::Cancel);
    EXPECT_FALSE(ui.AskOkCancel("Delete 3 remote files?"));
    EXPECT_EQ(ui.InputBox("", "New name:", "a.php"), std::nullopt);
    EXPECT_TRUE(ui.HadUnansweredQuestion());
    // Only the start of the text is compared with this, since two more questions follow it in the
    // same stream.
    const std::string expected =
        "Overwrite the server file?\n"
        "pellwick-cli: no answer given: input is not a terminal and --yes was not given; cancelled\n";
    EXPECT_EQ(t.err.str().substr(0, expected.size()), expected);
    EXPECT_NE(t.err.str().find("Delete 3 remote files?\npellwick-cli: no answer given"), std::string::npos);
    EXPECT_NE(t.err.str().find("New name:\npellwick-cli: no answer given"), std::string::npos);
}

TEST(TerminalUi, InteractiveQuestionsReadTheTerminalAndRepeatOnUnclearReplies) {
    struct Case {
        const char* name;
        std::string input;
        Answer expected;
    };
    // " N " shows that blanks and case do not matter, and "maybe" is asked again until "y"
    // arrives. The empty input ends in Cancel, but the user had the chance to reply, so the check
    // below expects no unanswered question.
    const Case cases[] = {
        {"yes", "yes\n", Answer::Yes},        {"short no", " N \n", Answer::No},
        {"cancel", "c\n", Answer::Cancel},    {"unclear then yes", "maybe\ny\n", Answer::Yes},
        {"end of input", "", Answer::Cancel},
    };
    for (const Case& c : cases) {
        Terminal t(c.input);
        TerminalUi ui = t.Ui(Interactive());
        EXPECT_EQ(ui.AskYesNoCancel("Upload 2 files?"), c.expected) << c.name;
        EXPECT_FALSE(ui.HadUnansweredQuestion()) << c.name;
        // rfind with position 0 can match only at the start, which makes this a prefix test; after
        // an unclear reply more text follows.
        EXPECT_EQ(t.err.str().rfind("Upload 2 files?\n[y]es, [n]o or [c]ancel? ", 0), 0u) << c.name;
    }
}

TEST(TerminalUi, InteractiveOkCancelAndInput) {
    Terminal t("ok\nx\n\nnew.php\n");
    TerminalUi ui = t.Ui(Interactive());
    EXPECT_TRUE(ui.AskOkCancel("Continue?"));
    // The second question is left with "x", a blank line and "new.php", and none of them is taken
    // as OK.
    EXPECT_FALSE(ui.AskOkCancel("Continue?")) << "x is unclear, the end of input cancels";
    // An empty reply keeps the proposed name, a typed one replaces it, and the end of the input
    // gives no value at all.
    Terminal names("\nnew.php\n");
    TerminalUi namesUi = names.Ui(Interactive());
    EXPECT_EQ(namesUi.InputBox("Rename", "New name:", "a.php"), std::optional<std::string>("a.php"));
    EXPECT_EQ(namesUi.InputBox("Rename", "New name:", "a.php"), std::optional<std::string>("new.php"));
    EXPECT_EQ(namesUi.InputBox("Rename", "New name:", "a.php"), std::nullopt);
}

TEST(TerminalUi, ProgressRewritesOneLineOnATerminalOnly) {
    Terminal t;
    TerminalUi ui = t.Ui({std::nullopt, false, true});
    ui.SetProgress("uploading long-name.php", 40);
    ui.SetProgress("uploading a.php", 100);
    ui.Information("done");
    // The shorter line blanks what is left of the longer one; printing a text first clears the line.
    EXPECT_EQ(t.err.str(), "\ruploading long-name.php 40%" +
                               ("\ruploading a.php 100%" + std::string(7, ' ')) + "\ruploading a.php 100%" +
                               ("\r" + std::string(20, ' ') + "\r") + "done\n");

    Terminal piped;
    TerminalUi pipedUi = piped.Ui(Unattended());
    pipedUi.SetProgress("uploading a.php", 40);
    pipedUi.SetStatusText("processing folder");
    pipedUi.SetProgress("", 0);
    EXPECT_EQ(piped.err.str(), "");
    EXPECT_EQ(piped.out.str(), "");
}

TEST(TerminalUi, QuestionsFromSeveralThreadsAreAnsweredOneByOne) {
    Terminal t("y\nn\n");
    TerminalUi ui = t.Ui(Interactive());
    Answer first = Answer::Cancel;
    Answer second = Answer::Cancel;
    // Either thread may ask first, so both orders of the two replies are accepted. What must not
    // happen is that both threads get the same reply or that one gets none.
    std::thread worker([&] { first = ui.AskYesNoCancel("Question"); });
    second = ui.AskYesNoCancel("Question");
    // The worker writes to first, so it must have ended before first is read.
    worker.join();
    EXPECT_TRUE((first == Answer::Yes && second == Answer::No) ||
                (first == Answer::No && second == Answer::Yes));
}

TEST(RunCli, YesIsAGlobalOptionBeforeTheCommand) {
    const pellwick::testing::TempFolder data;
    const ResolvedFolders folders = pellwick::testing::TestFolders(data);
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({"--yes", "--version"}, folders, out, err), 0);
    EXPECT_EQ(out.str(), "Pellwick 1.0\n");
    std::ostringstream out2, err2;
    // The error names "frobnicate", so "-y" was taken as an option and not as the command.
    EXPECT_EQ(RunCli({"-y", "frobnicate"}, folders, out2, err2), 2);
    EXPECT_NE(err2.str().find("unknown command: frobnicate"), std::string::npos);
}

}  // namespace
}  // namespace pellwick::cli
