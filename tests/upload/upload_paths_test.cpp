// The server folder, the file name field and the chunk plan of an upload.
#include <gtest/gtest.h>

#include "upload/upload_paths.h"

namespace pellwick::upload {
namespace {

// The second row shows that the local root matches whatever its case, while the folder below it
// keeps its own: "/site/" is taken off "/Site/Images/Logo.PNG" and "Images/" stays. In the fourth
// row only the leading "/a/" goes, so the inner "a/" survives, and in the last one the doubled
// slash of the remote root shrinks to one.
TEST(ServerDirectoryOf, KeepsTheFoldersCaseAndPutsTheRemoteRootInFront) {
    const struct {
        const char* localPath;
        const char* localRoot;
        const char* remoteRoot;
        const char* serverDirectory;
    } rows[] = {
        {"/Site/Sub/Index.PHP", "/Site/", "/home/site/public_html/", "/home/site/public_html/Sub/"},
        {"/Site/Images/Logo.PNG", "/site/", "/home/site/public_html/", "/home/site/public_html/Images/"},
        {"/Site/top.html", "/Site/", "/www/", "/www/"},
        {"/a/b/a/c.txt", "/a/", "/www/", "/www/b/a/"},
        {"/Site/Warning: new/error: a.txt", "/Site/", "/www//", "/www/Warning: new/"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ServerDirectoryOf(row.localPath, row.localRoot, row.remoteRoot), row.serverDirectory)
            << row.localPath;
    }
}

TEST(UploadFieldFileName, Rules) {
    struct Row {
        const char* name;
        const char* in;
        const char* out;
    } rows[] = {
        {"plain", "Logo.PNG", "Logo.PNG"},
        {"server_copy_dot", "page.php.servercopy.php", "page.php"},
        {"server_copy_underscore", "report.pdf.servercopy_2.pdf", "report.pdf"},
        {"invalid_utf8_kept", "caf\xE9.txt", "caf\xE9.txt"},
        {"accented_utf8", "caf\xC3\xA9.txt", "caf\xC3\xA9.txt"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(UploadFieldFileName(row.in), row.out) << row.name;
    }
}

TEST(AgentListsName, NotANameHoldingAQuestionMark) {
    EXPECT_TRUE(AgentListsName("caf\xE9.txt"));
    EXPECT_TRUE(AgentListsName("what_.txt"));
    EXPECT_FALSE(AgentListsName("what?.txt"));
}

TEST(ChunkPlan, CountsEndsAndStatusTexts) {
    EXPECT_EQ(ChunksTotal(0, 262144), 0);
    EXPECT_EQ(ChunksTotal(262144, 262144), 1);
    EXPECT_EQ(ChunksTotal(262145, 262144), 2);
    EXPECT_EQ(ChunksTotal(1200000, 262144), 5);
    // Five full chunks would reach 1,310,720 bytes, so the end of the last chunk is capped at the
    // file size.
    EXPECT_EQ(ChunkEnd(5, 262144, 1200000), 1200000);
    EXPECT_EQ(ChunkStatusText(2, 5, ChunkEnd(2, 262144, 1200000), 1200000),
              "chunk 2 of 5, bytes: 524,288 of 1,200,000");
    EXPECT_EQ(ChunkStatusText(1, 1, 1000, 1000), "bytes: 1,000");
    // An empty file has zero chunks and still gets the short text.
    EXPECT_EQ(ChunkStatusText(1, 0, 0, 0), "bytes: 0");
}

}  // namespace
}  // namespace pellwick::upload
