// Named mutexes: the naming rule, the "already created" message, release, and a holder in another process.
#include "common/named_mutex.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "support/holding_child.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"

namespace pellwick {
namespace {

// Covers the mutex calls that work by name alone, with no handle for the caller to keep.
// MutexNameFor defines the full name, and creating, looking up and releasing all have to agree on
// it. Because nothing goes out of scope to free a mutex, each successful create in this process is
// paired with a release. The fixture keeps the underlying state in a temporary runtime folder.
class NamedMutexTest : public ::testing::Test {
  protected:
    testing::TempFolder folder_;
    testing::ScopedEnv runtimeFolder_{"XDG_RUNTIME_DIR", folder_.Path()};
};

const Error kRefusedSiteOne{"Mutex already created: Global\\siteone", ErrorKind::Refusal};

TEST(MutexNameFor, NamingRule) {
    struct Case {
        const char* given;
        const char* expected;
    };
    // Both rows that contain "Global\" fit one path: lower-case everything, then set the first
    // character to "G". "Global\MySite" becomes "global\mysite" and then "Global\mysite", while
    // "xGlobal\Site" loses its "x" the same way.
    const Case cases[] = {
        {"PellwickDownloading", "Global\\pellwickdownloading"},
        {"Global\\MySite", "Global\\mysite"},
        {"global\\MySite", "Global\\global\\mysite"},  // the test for the prefix respects letter case
        {"xGlobal\\Site", "Gglobal\\site"},            // contains it: only lower-cased, first character "G"
        {"Ärger Projekt", "Global\\ärger projekt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MutexNameFor(c.given), c.expected) << c.given;
}

TEST_F(NamedMutexTest, SecondCreateSaysAlreadyCreatedAndReleaseFreesIt) {
    EXPECT_FALSE(MutexExists("SiteOne"));
    EXPECT_TRUE(CreateNamedMutex("SiteOne"));
    EXPECT_TRUE(MutexExists("SiteOne"));
    EXPECT_TRUE(MutexExists("Global\\siteone"));  // the same mutex under the rule

    const Status second = CreateNamedMutex("SiteOne");
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error(), kRefusedSiteOne);

    EXPECT_TRUE(ReleaseNamedMutex("SiteOne"));
    // Release tells whether there was something to free, so a repeated call returns false and
    // leaves the name ready to be created again.
    EXPECT_FALSE(ReleaseNamedMutex("SiteOne"));
    EXPECT_FALSE(MutexExists("SiteOne"));
    EXPECT_TRUE(CreateNamedMutex("SiteOne"));
    EXPECT_TRUE(ReleaseNamedMutex("SiteOne"));
}

TEST_F(NamedMutexTest, MutexOfAnotherProcessIsSeenAndRefused) {
    testing::HoldingChild child([] { return CreateNamedMutex("PellwickDownloading").has_value(); });
    ASSERT_TRUE(child.Took());

    EXPECT_TRUE(MutexExists("PellwickDownloading"));
    const Status refused = CreateNamedMutex("PellwickDownloading");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text, "Mutex already created: Global\\pellwickdownloading");

    // The child does not release its mutex, so its end alone has to free the name.
    child.Kill();
    EXPECT_FALSE(MutexExists("PellwickDownloading"));
    EXPECT_TRUE(CreateNamedMutex("PellwickDownloading"));
    EXPECT_TRUE(ReleaseNamedMutex("PellwickDownloading"));
}

}  // namespace
}  // namespace pellwick
