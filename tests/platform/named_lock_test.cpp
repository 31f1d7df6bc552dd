// Named locks: held across processes, freed when the holder dies, file names kept inside the folder.
#include "platform/named_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace pellwick::platform {
namespace {

class NamedLockTest : public ::testing::Test {
  protected:
    testing::TempFolder folder_;
    testing::ScopedEnv runtimeFolder_{"XDG_RUNTIME_DIR", folder_.Path()};
};

TEST_F(NamedLockTest, LockFolderIsUnderTheRuntimeFolderAndPrivate) {
    EXPECT_EQ(LockFolder(), folder_.Path() + "pellwick/");
    EXPECT_EQ(std::filesystem::status(LockFolder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(NamedLockTest, NamesCannotEscapeTheLockFolder) {
    const std::string names[] = {"..",    "../../etc/passwd",   "a/b", "/abs", "Global\\..\\x", ".", "",
                                 "a%2Fb", std::string(400, '/')};
    std::vector<std::string> paths;
    for (const auto& name : names) {
        std::filesystem::path path = LockFilePathFor(name);
        EXPECT_EQ(path.parent_path().string() + "/", LockFolder()) << name;
        EXPECT_LE(path.filename().string().size(), 255u) << name;
        std::string fileName = path.filename().string();
        EXPECT_EQ(fileName.find('/'), std::string::npos) << name;
        EXPECT_NE(fileName.rfind(".", 0), 0u) << name << ": hidden or dot name " << fileName;
        for (const auto& earlier : paths)
            EXPECT_NE(earlier, path.string()) << name;
        paths.push_back(path.string());
    }
    auto attempt = TryAcquire("../../escape");
    ASSERT_TRUE(attempt.lock.IsHeld()) << attempt.error;
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() + "../escape.lock"));
}

TEST_F(NamedLockTest, HeldHereIsSeenAndReleasedOnDestruction) {
    EXPECT_FALSE(LockExists("Global\\project one"));
    {
        LockAttempt attempt = TryAcquire("Global\\project one");
        ASSERT_TRUE(attempt.lock.IsHeld()) << attempt.error;
        EXPECT_TRUE(LockExists("Global\\project one"));
        EXPECT_FALSE(LockExists("Global\\project two"));
        LockAttempt second = TryAcquire("Global\\project one");
        EXPECT_FALSE(second.lock.IsHeld());
        EXPECT_TRUE(second.heldElsewhere);
        EXPECT_TRUE(second.error.empty());
    }
    EXPECT_FALSE(LockExists("Global\\project one"));
}

TEST_F(NamedLockTest, ExplicitReleaseAndMoveKeepOneHolder) {
    LockAttempt attempt = TryAcquire("moved");
    ASSERT_TRUE(attempt.lock.IsHeld());
    NamedLock moved = std::move(attempt.lock);
    EXPECT_FALSE(attempt.lock.IsHeld());
    EXPECT_TRUE(LockExists("moved"));
    moved.Release();
    EXPECT_FALSE(LockExists("moved"));
}

TEST_F(NamedLockTest, LockOfAChildProcessIsSeenUntilTheChildIsKilled) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        LockAttempt attempt = TryAcquire("Global\\pellwickdownloading");
        char state = attempt.lock.IsHeld() ? 'y' : 'n';
        if (write(ready[1], &state, 1) != 1)
            _exit(1);
        for (;;)
            pause();
    }
    close(ready[1]);
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    close(ready[0]);
    EXPECT_EQ(state, 'y');
    EXPECT_TRUE(LockExists("Global\\pellwickdownloading"));
    EXPECT_TRUE(TryAcquire("Global\\pellwickdownloading").heldElsewhere);

    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(LockExists("Global\\pellwickdownloading"));
    EXPECT_TRUE(TryAcquire("Global\\pellwickdownloading").lock.IsHeld());
}

}  // namespace
}  // namespace pellwick::platform
