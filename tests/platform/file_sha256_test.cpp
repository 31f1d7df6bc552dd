// File hashes against the published SHA-256 test vectors, across the reading block size.
#include "platform/file_sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace pellwick::platform {
namespace {

// Writes known bytes to a temporary file and compares the file's hash, as lower-case hex, with the
// expected digest. Each row is a test case of its own with its own folder, and its name becomes
// part of the test's name. A separate test covers paths that have no hash.
struct Vector {
    const char* name;
    std::string bytes;
    const char* sha256;
};

class FileSha256Test : public ::testing::TestWithParam<Vector> {};

TEST_P(FileSha256Test, MatchesThePublishedDigest) {
    testing::TempFolder folder;
    EXPECT_EQ(FileSha256Hex(folder.WriteFile("f.bin", GetParam().bytes)), GetParam().sha256);
}

// The last argument names the cases. GoogleTest takes only letters, digits and underscores there
// and wants each name once, so a new row needs such a name.
INSTANTIATE_TEST_SUITE_P(
    Vectors, FileSha256Test,
    ::testing::Values(Vector{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                      Vector{"Abc", "abc",
                             "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
                      // Spans many reading blocks and ends inside one.
                      Vector{"MillionA", std::string(1000000, 'a'),
                             "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    [](const ::testing::TestParamInfo<Vector>& row) { return std::string(row.param.name); });

// No hash is nullopt, which differs from an empty file: that one has a digest, as the row "Empty"
// shows.
TEST(FileSha256, MissingFileHasNoHash) {
    testing::TempFolder folder;
    EXPECT_EQ(FileSha256Hex(folder.Path() + "missing"), std::nullopt);
    EXPECT_EQ(FileSha256Hex(folder.Path()), std::nullopt) << "a folder is no file";
}

}  // namespace
}  // namespace pellwick::platform
