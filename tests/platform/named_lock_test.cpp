// Named locks: held across processes, freed when the holder dies, file names kept inside the folder.
#include "platform/named_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "support/holding_child.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace pellwick::platform {
namespace {

// Points the lock folder at a throwaway runtime folder and checks who may hold a named lock, and
// for how long. TryAcquire hands back an attempt that carries either the lock or the reason it was
// not given, and the lock lives as long as the object that owns it. LockExists and ReadLockHolder
// ask about the same name from outside. A child process that takes a lock and is then killed shows
// that the state is shared between processes and does not depend on an orderly release.
class NamedLockTest : public ::testing::Test {
  protected:
    testing::TempFolder folder_;
    // Built from folder_, so it has to stay declared after it: members are initialised in the
    // order of declaration.
    testing::ScopedEnv runtimeFolder_{"XDG_RUNTIME_DIR", folder_.Path()};
};

TEST_F(NamedLockTest, LockFolderIsUnderTheRuntimeFolderAndPrivate) {
    EXPECT_EQ(LockFolder(), folder_.Path() + "pellwick/");
    EXPECT_EQ(std::filesystem::status(LockFolder()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

TEST_F(NamedLockTest, NamesCannotEscapeTheLockFolder) {
    // The list mixes ways to climb out of the folder, names that are nothing but dots or empty,
    // and one far too long for a file name. "a/b" and "a%2Fb" are a pair: if a slash were simply
    // written as %2F, both would end up as the same file.
    const std::string names[] = {"..",    "../../etc/passwd",   "a/b", "/abs", "Global\\..\\x", ".", "",
                                 "a%2Fb", std::string(400, '/')};
    std::vector<std::string> paths;
    for (const auto& name : names) {
        std::filesystem::path path = LockFilePathFor(name);
        // parent_path drops the trailing slash that LockFolder keeps, so it is put back before
        // comparing.
        EXPECT_EQ(path.parent_path().string() + "/", LockFolder()) << name;
        EXPECT_LE(path.filename().string().size(), 255u) << name;
        std::string fileName = path.filename().string();
        EXPECT_EQ(fileName.find('/'), std::string::npos) << name;
        // rfind with position 0 can match at the very start alone, so a result of 0 means that the
        // name begins with a dot.
        EXPECT_NE(fileName.rfind(".", 0), 0u) << name << ": hidden or dot name " << fileName;
        // Two names that shared a file would block each other, so each path is compared with the
        // ones before it.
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
        // A second attempt in the same process is turned away too: the lock belongs to the
        // attempt, not to the process. Being held is reported through heldElsewhere with an empty
        // error, which keeps it apart from a real failure.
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
    // Moving hands over the one lock without letting it go in between, so the name stays taken
    // while the old object reports that it holds nothing.
    NamedLock moved = std::move(attempt.lock);
    EXPECT_FALSE(attempt.lock.IsHeld());
    EXPECT_TRUE(LockExists("moved"));
    moved.Release();
    EXPECT_FALSE(LockExists("moved"));
}

TEST_F(NamedLockTest, LockOfAChildProcessIsSeenUntilTheChildIsKilled) {
    testing::HoldingChild child([] {
        // Kept for the child's whole life: the lock goes with the attempt.
        static LockAttempt attempt = TryAcquire("Global\\pellwickdownloading");
        return attempt.lock.IsHeld();
    });
    ASSERT_TRUE(child.Took());
    EXPECT_TRUE(LockExists("Global\\pellwickdownloading"));
    // The attempt is a temporary that is gone at the end of the statement, so a refused try leaves
    // nothing behind for the checks that follow.
    EXPECT_TRUE(TryAcquire("Global\\pellwickdownloading").heldElsewhere);

    // Nothing in the test releases the child's lock; it has to become free through the end of the
    // process alone.
    child.Kill();
    EXPECT_FALSE(LockExists("Global\\pellwickdownloading"));
    EXPECT_TRUE(TryAcquire("Global\\pellwickdownloading").lock.IsHeld());
}

TEST_F(NamedLockTest, TheHolderIsKnownWhileItHoldsTheLockOnly) {
    EXPECT_FALSE(ReadLockHolder("Global\\held")) << "never taken";
    const long long before = std::time(nullptr);
    testing::HoldingChild child([] {
        static LockAttempt attempt = TryAcquire("Global\\held");
        return attempt.lock.IsHeld();
    });
    // The two clock readings enclose the moment the child took the lock, which relies on the
    // constructor returning after the child has its answer. The bounds are inclusive because the
    // times are whole seconds.
    const long long after = std::time(nullptr);
    ASSERT_TRUE(child.Took());
    const std::optional<LockHolder> holder = ReadLockHolder("Global\\held");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->processId, child.ProcessId());
    // The name is written out, so a test program built under another name fails here.
    EXPECT_EQ(holder->program, "platform_tests");
    EXPECT_GE(holder->sinceUnix, before);
    EXPECT_LE(holder->sinceUnix, after);
    child.Kill();
    EXPECT_FALSE(ReadLockHolder("Global\\held")) << "a holder that ended holds nothing";

    {
        const LockAttempt here = TryAcquire("Global\\held");
        ASSERT_TRUE(here.lock.IsHeld());
        ASSERT_TRUE(ReadLockHolder("Global\\held"));
        EXPECT_EQ(ReadLockHolder("Global\\held")->processId, getpid());
    }
    // file_size throws for a missing file, so this also requires that the lock file stays in place
    // after the release, with the holder's details removed from it.
    EXPECT_EQ(std::filesystem::file_size(LockFilePathFor("Global\\held")), 0u) << "emptied when let go";
}

}  // namespace
}  // namespace pellwick::platform
