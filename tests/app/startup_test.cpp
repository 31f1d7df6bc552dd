// Tests of the start-up steps without windows: settings transfer, single-instance channel, first project.
#include "app/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "app/session.h"
#include "common/text.h"
#include "platform/instance_channel.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace pellwick::app {
namespace {

using pellwick::testing::MakeTestContext;
using pellwick::testing::RecordingUi;
using pellwick::testing::TempFolder;

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

class StartupTest : public ::testing::Test {
  protected:
    // A unique project name per test, so that channels of other runs cannot answer.
    std::string Unique(const std::string& base) const { return base + std::to_string(getpid()); }

    TempFolder data_;
    RecordingUi ui_;
    Context context_ = MakeTestContext(data_, ui_);
};

TEST_F(StartupTest, SettingsFilesMoveOutOfASystemProgramFolderOnce) {
    TempFolder root;
    const std::string program = root.Path() + "opt/pellwick/";
    // The list mixes files that have to move with files that have to stay. Each one holds its own
    // name as its text, so the content later tells which copy is at the target.
    for (const char* f : {"pellwick.ini", "pellwick.log", "notes.txt", "cache.db", "pellwick.positions.ini",
                          "bugreport.txt", "pellwick", "readme.md", ".hidden.ini"}) {
        root.WriteFile(std::string("opt/pellwick/") + f, f);
    }
    root.WriteFile("share/pellwick/pellwick.log", "older log");
    // The first flag says that the program folder is a system location, the second that the
    // process runs as an administrator.
    const SettingsTransferPlaces places{program, root.Path() + "share/", true, false};
    ui_.ScriptOkCancel(false);  // keep the older log
    // The outcome is Moved although one file is held back, because the others did move.
    EXPECT_EQ(TransferSettings(ui_, places), TransferOutcome::Moved);

    const std::string target = root.Path() + "share/pellwick/";
    // The log is announced too, since the question about overwriting comes later. Five of the nine
    // files are named, in alphabetical order.
    EXPECT_EQ(ui_.Texts("information"),
              std::vector<std::string>{
                  "The following files will be transferred from " + program + "\rto: " + target +
                  "\rcache.db\rnotes.txt\rpellwick.ini\rpellwick.log\rpellwick.positions.ini"});
    // One file exists at the target, so there is one question.
    EXPECT_EQ(ui_.Texts("okcancel"),
              std::vector<std::string>{"Overwrite destination file " + target +
                                       "pellwick.log? (already exists in " + target + ")"});
    for (const char* moved : {"pellwick.ini", "notes.txt", "cache.db", "pellwick.positions.ini"}) {
        EXPECT_TRUE(Exists(target + moved)) << moved;
        EXPECT_FALSE(Exists(program + moved)) << moved;
    }
    // Refusing to overwrite leaves both copies in place, so no text is lost and the next start can
    // ask again.
    EXPECT_EQ(root.ReadFile("share/pellwick/pellwick.log"), "older log");
    EXPECT_TRUE(Exists(program + "pellwick.log"));
    for (const char* stays : {"bugreport.txt", "pellwick", "readme.md", ".hidden.ini"}) {
        EXPECT_TRUE(Exists(program + stays)) << stays;
    }

    ui_.Clear();
    // The log is the one file left to move. This time the answer is OK, and the older text gives
    // way to the log from the program folder.
    ui_.ScriptOkCancel(true);
    EXPECT_EQ(TransferSettings(ui_, places), TransferOutcome::Moved);
    EXPECT_EQ(root.ReadFile("share/pellwick/pellwick.log"), "pellwick.log");
    ui_.Clear();
    // With the log gone nothing is left to move, so the third run returns without showing
    // anything.
    EXPECT_EQ(TransferSettings(ui_, places), TransferOutcome::NothingToMove)
        << "the next start finds nothing";
    EXPECT_TRUE(ui_.Events().empty());
}

TEST_F(StartupTest, ProgramFolderOutsideSystemLocationsIsLeftAlone) {
    TempFolder program;
    program.WriteFile("pellwick.ini", "x");
    // With the first flag false the files are not looked for at all, so the settings file stays
    // although its name would qualify.
    EXPECT_EQ(TransferSettings(ui_, {program.Path(), data_.Path(), false, false}),
              TransferOutcome::NothingToMove);
    EXPECT_TRUE(Exists(program.Path() + "pellwick.ini"));
}

TEST_F(StartupTest, WithoutWriteRightTheProcessMustEnd) {
    TempFolder program;
    program.WriteFile("pellwick.ini", "x");
    // A folder in the probe file's place makes the write test fail even for root.
    program.WriteFile("test.exe/keep", "x");
    // The result tells the caller to end the process, and nothing has been moved by then.
    EXPECT_EQ(TransferSettings(ui_, {program.Path(), data_.Path(), true, false}), TransferOutcome::MustEnd);
    EXPECT_EQ(ui_.Texts("okcancel"),
              std::vector<std::string>{"The program requires administrator privileges.\rClick OK to restart "
                                       "the program as an administrator."});
    EXPECT_TRUE(Exists(program.Path() + "pellwick.ini"));
    ui_.Clear();
    // The folder is the same and so is the obstacle. Just the last flag differs, so it alone turns
    // the result into Moved.
    EXPECT_EQ(TransferSettings(ui_, {program.Path(), data_.Path(), true, true}), TransferOutcome::Moved)
        << "is_admin skips the test";
}

TEST_F(StartupTest, ChannelRaisesTheListeningProcess) {
    const std::string channel = InstanceChannelName(Unique("chan"));
    // Nobody listens on the name yet, so the question fails at once and no listener comes into
    // being through it.
    EXPECT_FALSE(platform::AskInstanceToRaise(channel));
    // The count is atomic because the listener may call back from another thread than the one
    // reading it.
    std::atomic<int> raised{0};
    {
        auto listener = platform::InstanceListener::Listen(channel, [&raised] { ++raised; });
        ASSERT_NE(listener, nullptr);
        // The name is taken as long as the first listener lives, so a second one gets null.
        EXPECT_EQ(platform::InstanceListener::Listen(channel, {}), nullptr) << "one listener per name";
        EXPECT_TRUE(platform::AskInstanceToRaise(channel));
        EXPECT_TRUE(platform::AskInstanceToRaise(channel));
        // The count is read right after the second call, so the test relies on the callback having
        // run by the time AskInstanceToRaise returns.
        EXPECT_EQ(raised.load(), 2);
    }
    // The listener went away with its block. The name no longer answers, and the socket file has
    // been removed with it.
    EXPECT_FALSE(platform::AskInstanceToRaise(channel));
    EXPECT_FALSE(Exists(platform::InstanceSocketPath(channel)));
}

TEST_F(StartupTest, StaleSocketFileDoesNotBlockListening) {
    const std::string channel = InstanceChannelName(Unique("stale"));
    {
        // A plain file in the socket's place plays the leftover of a process that ended without
        // cleaning up.
        std::FILE* f = std::fopen(platform::InstanceSocketPath(channel).c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    auto listener = platform::InstanceListener::Listen(channel, {});
    EXPECT_NE(listener, nullptr);
    // Getting a listener is not enough: it also has to be reachable under the path where the old
    // file was.
    EXPECT_TRUE(platform::AskInstanceToRaise(channel));
}

TEST_F(StartupTest, SessionAnswersForItsOpenProject) {
    const std::string name = Unique("Shop");
    data_.WriteFile(name + ".synch", "");
    // The hooks are declared before the session, so they outlive it. The count is atomic because
    // the request to raise the window may arrive on another thread.
    struct CountingHooks : NullSessionHooks {
        std::atomic<int> raised{0};
        void RaiseWindow() override { ++raised; }
    } hooks;
    SessionOptions options;
    options.forceNomutex = true;
    options.showsWindow = true;
    Session session(context_, hooks, options);
    // The session exists but has no project open, so it does not answer for the name yet.
    EXPECT_FALSE(AnotherInstanceShowsProject(name));
    ASSERT_TRUE(session.LoadProject(name));
    EXPECT_TRUE(AnotherInstanceShowsProject(LowerCase(name))) << "letter case ignored";
    // The question does more than find the other instance: it also raises its window, here once.
    EXPECT_EQ(hooks.raised.load(), 1);

    const std::vector<std::string> args{data_.Path() + name + ".synch"};
    // The argument is a full path, yet it leads to the same channel as the bare name. Another
    // instance shows the project, so this process must end.
    EXPECT_EQ(RunProcessStart(context_, args), StartDecision::EndProcess);
    // The session still shows the project during these three starts. A second argument of nomutex,
    // /autorun or download makes the start go on regardless.
    EXPECT_EQ(RunProcessStart(context_, {name, "nomutex"}), StartDecision::Continue);
    EXPECT_EQ(RunProcessStart(context_, {name, "/autorun"}), StartDecision::Continue);
    EXPECT_EQ(RunProcessStart(context_, {name, "download"}), StartDecision::Continue);
    EXPECT_TRUE(AnotherInstanceShowsProjectFile({}, data_.Path() + name + ".synch"));
    EXPECT_FALSE(AnotherInstanceShowsProjectFile({"x", "nomutex"}, data_.Path() + name + ".synch"));

    // Closing the project gives up its channel, so the very arguments that ended the process above
    // now let it continue.
    ASSERT_TRUE(session.CloseProject());
    EXPECT_FALSE(AnotherInstanceShowsProject(name));
    EXPECT_EQ(RunProcessStart(context_, args), StartDecision::Continue);
}

TEST_F(StartupTest, InstanceNameComesFromTheFirstArgument) {
    EXPECT_EQ(InstanceProjectName("/home/u/sites/shop.synch"), "shop");
    EXPECT_EQ(InstanceProjectName("shop"), "shop");
    // A filter argument does not skip the test, while nomutex does, with or without the slash.
    EXPECT_FALSE(SkipsInstanceTest({"shop", "filter=x"}));
    EXPECT_TRUE(SkipsInstanceTest({"shop", "/nomutex"}));
}

TEST_F(StartupTest, FirstProjectIsTheCommandLinesOrTheLastOne) {
    data_.WriteFile("cmd.synch", "");
    data_.WriteFile("last.synch", "");
    ApplicationSettings settings;
    settings.lastProjectName = data_.Path() + "last.synch";
    EXPECT_EQ(ProjectToOpenAtStart({"cmd"}, settings, data_.Path()), data_.Path() + "cmd.synch");
    // Blanks around the name are dropped, and an extension that is already there is not added a
    // second time.
    EXPECT_EQ(ProjectToOpenAtStart({" cmd.synch "}, settings, data_.Path()), data_.Path() + "cmd.synch");
    EXPECT_EQ(ProjectToOpenAtStart({data_.Path() + "cmd"}, settings, data_.Path()),
              data_.Path() + "cmd.synch");
    EXPECT_EQ(ProjectToOpenAtStart({"nosuch"}, settings, data_.Path()), data_.Path() + "last.synch")
        << "a first argument that names no file opens the last project";
    EXPECT_EQ(ProjectToOpenAtStart({}, settings, data_.Path()), data_.Path() + "last.synch");
    settings.openLastProjectOnStartup = false;
    // The last project's file is still there, so the option alone keeps it closed.
    EXPECT_FALSE(ProjectToOpenAtStart({}, settings, data_.Path()).has_value());
    settings.openLastProjectOnStartup = true;
    settings.lastProjectName = data_.Path() + "deleted.synch";
    // Here the option is on and the file is missing, so the start opens nothing and does not fail.
    EXPECT_FALSE(ProjectToOpenAtStart({}, settings, data_.Path()).has_value());
}

TEST_F(StartupTest, AFirstArgumentNamingAProjectOutsideTheDataFolderIsRefused) {
    struct Case {
        std::vector<std::string> args;
        std::string refusal;  // empty: not refused
    };
    // The extension is taken off before the check, so "..synch" is judged as "." and
    // "sub/shop.synch" as "sub/shop". An absolute path passes, and so does "filter=a/b", whose
    // slash belongs to a value. No argument at all is no refusal.
    const Case cases[] = {
        {{"shop"}, ""},
        {{"shop.synch"}, ""},
        {{"/home/u/sites/shop.synch"}, ""},
        {{"filter=a/b"}, ""},
        {{}, ""},
        {{"../evil"}, "A project name cannot contain \"/\": ../evil"},
        {{"sub/shop.synch"}, "A project name cannot contain \"/\": sub/shop"},
        {{".."}, "A project name cannot be \"..\""},
        {{"..synch"}, "A project name cannot be \".\""},
    };
    for (const Case& c : cases) {
        const Status checked = CheckCommandLineProjectName(c.args);
        // A name that passes has no error text to read, so it is compared as an empty string.
        EXPECT_EQ(checked ? std::string() : checked.error().text, c.refusal)
            << (c.args.empty() ? "(none)" : c.args[0]);
    }
    // Neither the named file nor the last project opens.
    data_.WriteFile("sub/shop.synch", "");
    data_.WriteFile("last.synch", "");
    ApplicationSettings settings;
    settings.lastProjectName = data_.Path() + "last.synch";
    // The file was created above, so the missing result comes from the name and not from a missing
    // file.
    EXPECT_FALSE(CommandLineProjectFn({"sub/shop"}, data_.Path()).has_value());
    // This file makes the path really lead somewhere. The argument is still taken as a value of
    // filter, so it names no project.
    data_.WriteFile("filter=x/../last.synch", "");
    EXPECT_FALSE(CommandLineProjectFn({"filter=x/../last"}, data_.Path()).has_value()) << "a value";
    // A refused name differs from one without a file, such as "nosuch" in the earlier test: there
    // the last project opens instead, here nothing does.
    EXPECT_FALSE(ProjectToOpenAtStart({"sub/shop"}, settings, data_.Path()).has_value());
}

}  // namespace
}  // namespace pellwick::app
