// Which server paths lie below the remote root, and the refusal of one that does not.
#include "core/remote_root_check.h"

#include <gtest/gtest.h>

namespace pellwick {
namespace {

// One row holds the answer expected for a path checked against a root.
struct PathCase {
    const char* path;
    const char* root;
    bool below;
};

TEST(RemoteRootCheckTest, OnlyPlainNamesAfterTheRootsOwnTextLieBelowIt) {
    // Only the text after the root is searched for dots, so the root "../site/" may itself go up.
    // Either slash direction counts as a separator: the row spelled with backslashes passes and
    // "..\outside.txt" is refused. A root without its closing slash still matches whole names. The
    // root itself does not lie below itself, and an empty root has nothing below it.
    const PathCase cases[] = {
        {"/var/www/site/index.php", "/var/www/site/", true},
        {"/var/www/site/sub/page.txt", "/var/www/site/", true},
        {"/var/www/site/sub/", "/var/www/site/", true},
        {"/var/www/site/..hidden", "/var/www/site/", true},
        {"/var/www/site/my..old/a.txt", "/var/www/site/", true},
        {"/var/www/site/sub/x.txt", "/var/www/site", true},
        {"\\var\\www\\site\\sub\\x.txt", "/var/www/site/", true},
        {"../site/a.txt", "../site/", true},
        {"/var/www/site/", "/var/www/site/", false},
        {"/var/www/site", "/var/www/site/", false},
        {"/var/www/site/../outside.txt", "/var/www/site/", false},
        {"/var/www/site/sub/../../outside.txt", "/var/www/site/", false},
        {"/var/www/site/sub/..", "/var/www/site/", false},
        {"/var/www/site/..\\outside.txt", "/var/www/site/", false},
        {"/var/www/site/./a.txt", "/var/www/site/", false},
        {"/var/www/site//etc/passwd", "/var/www/site/", false},
        {"/etc/passwd", "/var/www/site/", false},
        {"/var/www/site-old/a.txt", "/var/www/site/", false},
        {"/var/www/Site/a.txt", "/var/www/site/", false},
        {"a.txt", "", false},
        {"/a.txt", "", false},
    };
    for (const PathCase& c : cases) {
        // The rows share one assertion, so the message carries both texts to show which row
        // failed.
        EXPECT_EQ(LiesBelowRemoteRoot(c.path, c.root), c.below) << c.path << " under " << c.root;
    }
}

TEST(RemoteRootCheckTest, TheRefusalNamesThePathAndTheRoot) {
    EXPECT_TRUE(CheckBelowRemoteRoot("/s/a.txt", "/s/"));
    const Status refused = CheckBelowRemoteRoot("/s/../a.txt", "/s/");
    // This has to be fatal, because the lines after it read the error, which exists only on a
    // refusal.
    ASSERT_FALSE(refused);
    // The wording is compared in full, so a change to the message needs a change here too.
    EXPECT_EQ(refused.error().text,
              "Refused \"/s/../a.txt\": it does not lie below the remote root /s/; nothing was sent to the "
              "server.");
    EXPECT_EQ(refused.error().kind, ErrorKind::Refusal);
}

}  // namespace
}  // namespace pellwick
