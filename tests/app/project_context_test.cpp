// Tests of the project context derived from the settings.
#include "app/project_context.h"

#include <gtest/gtest.h>

#include <limits>

namespace pellwick::app {
namespace {

// A separator is added only where one is missing. Empty text stays empty, since a lone separator
// would turn an unset folder into the root of the file system.
TEST(ProjectContextTest, LocalRootGetsOneTrailingSeparator) {
    EXPECT_EQ(LocalRootDirFrom("/srv/site"), "/srv/site/");
    EXPECT_EQ(LocalRootDirFrom("/srv/site/"), "/srv/site/");
    EXPECT_EQ(LocalRootDirFrom(""), "");
}

// Backslashes become slashes, runs of slashes shrink to one and a single slash ends the path, so
// five ways of typing a folder lead to one value.
TEST(ProjectContextTest, RemoteRootFormsGiveTheSameValues) {
    struct Case {
        const char* name;
        const char* typed;
    };
    const Case cases[] = {
        {"slashes", "/home/site"},
        {"trailing slash", "/home/site/"},
        {"backslashes", "\\home\\site"},
        {"trailing backslash", "\\home\\site\\"},
        {"doubled slashes", "/home//site//"},
    };
    for (const auto& c : cases) {
        const std::string url = RemoteRootUrlPathFrom(c.typed);
        EXPECT_EQ(url, "/home/site/") << c.name;
        // The folder is derived from the already converted URL path, so this second step must not
        // add another slash.
        EXPECT_EQ(RemoteRootDirFrom(url), "/home/site/") << c.name;
    }
}

// No leading slash is put in front, because that would turn a path relative to the login folder
// into an absolute one.
TEST(ProjectContextTest, RelativeRemoteRootStaysRelative) {
    EXPECT_EQ(RemoteRootUrlPathFrom("public_html"), "public_html/");
    EXPECT_EQ(RemoteRootDirFrom("public_html/"), "public_html/");
}

TEST(ProjectContextTest, OffsetThatIsNotANumberIsZero) {
    EXPECT_EQ(ServerTimeOffsetFromText("abc"), 0.0);
    EXPECT_EQ(ServerTimeOffsetFromText(""), 0.0);
    EXPECT_EQ(ServerTimeOffsetFromText("2"), 2.0);
    EXPECT_EQ(ServerTimeOffsetFromText("-1.5"), -1.5);
    // NaN needs a case of its own: it compares unequal to every number, itself included, and would
    // spread through any date arithmetic done with it.
    EXPECT_EQ(ServerTimeOffsetFrom(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(ServerTimeOffsetFrom(-3.5), -3.5);
}

TEST(ProjectContextTest, ComputesEveryValueFromTheSettings) {
    ProjectSettings settings;
    settings.localRootDirectory = "/srv/www/site";
    settings.remoteRootDirectory = "/public_html";
    settings.serverTimeAheadBy = 2;
    // The data folder is passed with its closing slash, and the three file names are that folder,
    // the project name and an extension joined directly.
    const ProjectContext context = ComputeProjectContext(settings, "shop", "/data/pellwick/");
    EXPECT_EQ(context.localRootDir, "/srv/www/site/");
    EXPECT_EQ(context.remoteRootUrlPath, "/public_html/");
    EXPECT_EQ(context.remoteRootDir, "/public_html/");
    EXPECT_EQ(context.serverTimeOffsetHours, 2.0);
    EXPECT_EQ(context.uploadedFilesFn, "/data/pellwick/shop.uploaded_files");
    EXPECT_EQ(context.remoteFilesFn, "/data/pellwick/shop.remote_files");
    EXPECT_EQ(context.snapshotFn, "/data/pellwick/shop.snapshot");
}

}  // namespace
}  // namespace pellwick::app
