// The request builders: fields in wire order with their values, and the carried agent script.
#include "serverlink/agent_request.h"

#include <gtest/gtest.h>

#include <chrono>

#include "common/files.h"
#include "common/zlib_codec.h"
#include "serverlink/agent_script.h"
#include "serverlink/form_body.h"
#include "serverlink/http_client.h"
#include "serverlink/script_version.h"

namespace pellwick {
namespace {

// Checks the request builders without a server, then the agent script that the program carries. A
// builder returns an ordered list of fields: the table of OrderCase rows fixes which fields a mode
// sends and in which order, and the AgentRequestTest cases fix their values. SampleUpload and its
// chunked variant feed both. The script tests pass the embedded text through ConfigureAgentScript
// and SetAgentExpiry, which rewrite its settings lines and return nothing when those lines are not
// there.
const AgentLogin kLogin{"site-owner", "ENC-0A1B"};

std::vector<std::string> Names(const AgentRequest& request) {
    std::vector<std::string> names;
    for (const FormField& field : request) {
        names.push_back(field.name);
    }
    return names;
}

// Returns the first field of that name. The marker "<absent>" keeps a field that was not sent
// apart from one sent with an empty value, a difference that the last_filestat checks rely on.
std::string Value(const AgentRequest& request, const std::string& name) {
    for (const FormField& field : request) {
        if (field.name == name) {
            return field.value;
        }
    }
    return "<absent>";
}

UploadRequestFields SampleUpload() {
    UploadRequestFields fields;
    fields.compressedBytes = DeflateZlibFastest("hello");
    fields.fileName = "Logo.PNG";
    // The size of the plain text "hello", not of the compressed bytes above.
    fields.fileSize = 5;
    fields.savePath = "/home/site/public_html/images/";
    fields.localFileTime = EncodeDateTime(2011, 3, 28, 10, 10, 10);
    fields.localSystemTime = EncodeDateTime(2011, 3, 28, 11, 0, 5);
    fields.login = kLogin;
    // Written with a backslash and no final slash on purpose; UploadValues expects it to go out as
    // "../temp/".
    fields.tempFolder = "..\\temp";
    fields.lastFilestat = "/home/site/public_html/images/Logo.PNG|5|2011-03-28 12:10:10";
    return fields;
}

struct OrderCase {
    const char* name;
    AgentRequest request;
    std::vector<std::string> fields;
};

// GoogleTest finds this function by argument type and uses it to print a row; without it a row
// would be shown as a dump of its raw bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class RequestFieldOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(RequestFieldOrderTest, FieldsGoInTheProtocolOrder) {
    // Whole lists are compared, so a missing, an additional or a swapped field fails alike.
    EXPECT_EQ(Names(GetParam().request), GetParam().fields);
}

// Turns on the optional parts of an upload together. The chunk adds chunk_byte_from and
// last_chunk, the impersonation adds the ftp_ fields after its switch, and force sends
// force_upload in place of last_filestat.
UploadRequestFields ChunkedImpersonatedForcedUpload() {
    UploadRequestFields fields = SampleUpload();
    fields.chunk = UploadChunk{262145, true};
    fields.ftp = FtpImpersonation{"10.0.0.5", 21, "ftpuser", "secret", true, "/httpdocs/"};
    fields.force = true;
    return fields;
}

// A row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores. VersionRequest is the row without a mode field. When a new field is added to a
// builder, its row here has to change with it.
INSTANTIATE_TEST_SUITE_P(
    Modes, RequestFieldOrderTest,
    ::testing::Values(
        OrderCase{"NoMode", VersionRequest(kLogin), {"username", "password"}},
        OrderCase{"VerifyPath", VerifyPathRequest(kLogin, "x"), {"mode", "username", "password", "path1"}},
        OrderCase{"VerifyRemoteRoot",
                  VerifyRemoteRootRequest(kLogin, "x", "t"),
                  {"mode", "username", "password", "path1", "parts_folder", "path_to_tmp"}},
        OrderCase{"ScriptRootPath", ScriptRootPathRequest(kLogin), {"mode", "username", "password"}},
        OrderCase{
            "ServerTime", ServerTimeRequest(kLogin, "t"), {"mode", "username", "password", "path_to_tmp"}},
        OrderCase{"Listing", ListingRequest("/r", kLogin), {"mode", "path", "username", "password"}},
        OrderCase{"Snapshot",
                  SnapshotRequest("/r", 2, kLogin),
                  {"mode", "path", "time_offset", "username", "password"}},
        OrderCase{"FileStat", FileStatRequest("/r/a", kLogin), {"mode", "filename", "username", "password"}},
        OrderCase{"Download",
                  DownloadRequest("/r/a", kLogin, "", 0),
                  {"mode", "filename", "username", "password", "last_file_stat", "chunk_size", "bytes_from"}},
        OrderCase{"FileHashes",
                  FileHashesRequest("/r", {"a.txt", "b/c.txt"}, kLogin),
                  {"mode", "path", "filenames", "username", "password"}},
        OrderCase{"Delete", DeleteRequest("/r/a", kLogin), {"mode", "filename", "username", "password"}},
        OrderCase{"Rename",
                  RenameRequest("/r/a", "b", kLogin),
                  {"mode", "filename", "new_filename", "username", "password"}},
        OrderCase{"UploadWhole",
                  UploadRequest(SampleUpload()),
                  {"mode", "contents", "file_compressed", "filename", "filesize", "savepath",
                   "local_filetime", "local_systemtime", "username", "password", "chunk_mode", "path_to_tmp",
                   "ftp_impersonation", "last_filestat", "response_nocompress"}},
        OrderCase{"UploadChunkImpersonatedForced",
                  UploadRequest(ChunkedImpersonatedForcedUpload()),
                  {"mode",           "contents",           "file_compressed",
                   "filename",       "filesize",           "savepath",
                   "local_filetime", "local_systemtime",   "username",
                   "password",       "chunk_mode",         "chunk_byte_from",
                   "last_chunk",     "path_to_tmp",        "ftp_impersonation",
                   "ftp_server",     "ftp_port",           "ftp_user_name",
                   "ftp_user_pass",  "ftp_passive_mode",   "ftp_path_to_docs",
                   "force_upload",   "response_nocompress"}}),
    [](const ::testing::TestParamInfo<OrderCase>& row) { return std::string(row.param.name); });

TEST(AgentRequestTest, UploadValues) {
    const AgentRequest request = UploadRequest(SampleUpload());
    EXPECT_EQ(Value(request, "mode"), "file_upload");
    // The contents are compressed first and base64 encoded second; the receiver has to undo the
    // two in the opposite order.
    EXPECT_EQ(Value(request, "contents"), EncodeBase64Lines(DeflateZlibFastest("hello")));
    EXPECT_EQ(Value(request, "file_compressed"), "1");
    EXPECT_EQ(Value(request, "filesize"), "5");
    EXPECT_EQ(Value(request, "local_filetime"), "2011-03-28 10:10:10");
    EXPECT_EQ(Value(request, "local_systemtime"), "2011-03-28 11:00:05");
    // A switch that is off is still sent, as "0"; the fields that depend on it are left out.
    EXPECT_EQ(Value(request, "chunk_mode"), "0");
    EXPECT_EQ(Value(request, "path_to_tmp"), "../temp/");
    EXPECT_EQ(Value(request, "ftp_impersonation"), "0");
    EXPECT_EQ(Value(request, "last_filestat"),
              "/home/site/public_html/images/Logo.PNG|5|2011-03-28 12:10:10");
    EXPECT_EQ(Value(request, "force_upload"), "<absent>");
    EXPECT_EQ(Value(request, "response_nocompress"), "1");

    const AgentRequest forced = UploadRequest(ChunkedImpersonatedForcedUpload());
    EXPECT_EQ(Value(forced, "chunk_mode"), "1");
    EXPECT_EQ(Value(forced, "chunk_byte_from"), "262145");
    EXPECT_EQ(Value(forced, "last_chunk"), "1");
    EXPECT_EQ(Value(forced, "ftp_port"), "21");
    EXPECT_EQ(Value(forced, "ftp_passive_mode"), "1");
    EXPECT_EQ(Value(forced, "force_upload"), "1");
    // With force on, the expected state of the remote file is dropped, although the sample fields
    // still hold one.
    EXPECT_EQ(Value(forced, "last_filestat"), "<absent>");
}

TEST(AgentRequestTest, EmptyExpectedStatIsStillSent) {
    UploadRequestFields fields = SampleUpload();
    // An empty state must not be treated like a forced upload: the field stays in the request with
    // an empty value.
    fields.lastFilestat.clear();
    EXPECT_EQ(Value(UploadRequest(fields), "last_filestat"), "");
}

TEST(AgentRequestTest, OtherModeValues) {
    // The folder is trimmed and gets its final slash inside the builder, so callers may pass it as
    // typed.
    EXPECT_EQ(Value(SnapshotRequest(" /home/site/public_html ", -3.5, kLogin), "path"),
              "/home/site/public_html/");
    EXPECT_EQ(Value(SnapshotRequest("/r", -3.5, kLogin), "time_offset"), "-3.5");
    // A whole number goes out without a decimal part: 2 gives "2" and not "2.0".
    EXPECT_EQ(Value(SnapshotRequest("/r", 2, kLogin), "time_offset"), "2");
    const AgentRequest download =
        DownloadRequest("/r/a.bin", kLogin, "/r/a.bin|9|2024-01-01 00:00:00", 262144);
    EXPECT_EQ(Value(download, "chunk_size"), "262144");
    EXPECT_EQ(Value(download, "bytes_from"), "262144");
    EXPECT_EQ(Value(download, "last_file_stat"), "/r/a.bin|9|2024-01-01 00:00:00");
    // The new name is given without a folder and takes that of the old file: "/r/sub/old.php" and
    // "new.php" make "/r/sub/new.php".
    EXPECT_EQ(Value(RenameRequest("/r/sub/old.php", "new.php", kLogin), "new_filename"), "/r/sub/new.php");
    EXPECT_EQ(Value(VerifyPathRequest(kLogin, ""), "path1"), "");
    EXPECT_EQ(Value(VersionRequest(kLogin), "password"), "ENC-0A1B");
    // One name per line with no line break after the last; a blank inside a name is kept as it is.
    EXPECT_EQ(Value(FileHashesRequest("/r", {"a.txt", "sub/b c.txt"}, kLogin), "filenames"),
              "a.txt\nsub/b c.txt");
    EXPECT_EQ(Value(FileHashesRequest("/r", {}, kLogin), "filenames"), "");
}

TEST(AgentRequestTest, RemoteFolderNormalisation) {
    EXPECT_EQ(NormalizeRemoteFolder(""), "");
    // Blank input stays empty. Adding the final slash to it would give "/", the root of the
    // server's file system.
    EXPECT_EQ(NormalizeRemoteFolder("   "), "");
    EXPECT_EQ(NormalizeRemoteFolder("../temp"), "../temp/");
    // Blanks at the ends go, backslashes become slashes, runs of slashes shrink to one, and the
    // result ends in exactly one slash.
    EXPECT_EQ(NormalizeRemoteFolder(" /home//site\\\\public_html\\ "), "/home/site/public_html/");
    EXPECT_EQ(NormalizeRemoteFolder("/home/site/"), "/home/site/");
}

// The transport, unlike AgentClient, keeps its fields between requests. The second call overwrites
// mode, username and password where they stand, leaves path and time_offset from the snapshot, and
// appends filename at the end.
TEST(AgentRequestTest, ReusedClientKeepsFieldPositions) {
    TWinHttpX client;
    AddRequestFields(client, SnapshotRequest("/r", 0, kLogin));
    AddRequestFields(client, DeleteRequest("/r/a", kLogin));
    EXPECT_TRUE(client.MultipartPost());
    std::vector<std::string> names;
    for (const TVariable& variable : client.PostVariables()) {
        names.push_back(variable._name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"mode", "path", "time_offset", "username", "password", "filename"}));
    EXPECT_EQ(client.PostVariables().front()._value, "file_delete");
}

std::string ReadSourceAgent() {
    // The folder macro has to be a string literal, as it is joined to the path at compile time. A
    // failed read gives an empty text, which the test below catches before comparing.
    return ReadWholeFile(PELLWICK_SOURCE_DIR "/agent/pellwick.php").value_or(std::string());
}

TEST(AgentScriptTest, CarriesTheAgentOfTheSourceTree) {
    const std::string source = ReadSourceAgent();
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(EmbeddedAgentScript(), source);
    // The script has to start with the PHP tag and a bare line feed; a byte order mark or a
    // Windows line end would fail here.
    EXPECT_EQ(EmbeddedAgentScript().substr(0, 6), "<?php\n");
    // The version constant in the program and the one inside the script must be changed together.
    EXPECT_NE(EmbeddedAgentScript().find("$pellwick_version = '" + std::string(kAgentScriptVersion) + "';"),
              std::string_view::npos);
}

TEST(AgentScriptTest, FillsInTheLoginAsPhpLiterals) {
    const std::optional<std::string> script = ConfigureAgentScript(EmbeddedAgentScript(), "o'neil", "a\\b'c");
    ASSERT_TRUE(script);
    EXPECT_NE(script->find("\n$pellwick_login_username = 'o\\'neil';\n"), std::string::npos);
    EXPECT_NE(script->find("\n$pellwick_login_password = 'a\\\\b\\'c';\n"), std::string::npos);
    // Both literals are empty in the embedded script, so it grows by the escaped lengths: o'neil
    // has 6 characters and one escape, a\b'c has 5 and two, which makes 7 each.
    EXPECT_EQ(script->size(), EmbeddedAgentScript().size() + 7 + 7);
    EXPECT_FALSE(ConfigureAgentScript("<?php echo 1; ?>", "u", "p"));

    // A script configured before is configured again, whatever its old literals held.
    const std::optional<std::string> again =
        ConfigureAgentScript(*ConfigureAgentScript(*script, "a;b", "x'\\;\ny"), "u", "p");
    ASSERT_TRUE(again);
    // The password used in between holds a quote, a backslash, a semicolon and a line break, so
    // taking the first of these for the end of the old literal would leave remains that this
    // comparison shows.
    EXPECT_EQ(*again, *ConfigureAgentScript(EmbeddedAgentScript(), "u", "p"));
    EXPECT_EQ(AgentScriptFileName("482915736"), "pellwick_482915736.php");
}

TEST(AgentScriptTest, ExpiryIsAUtcTimeInTheSettingsBlock) {
    using namespace std::chrono;
    // 2028 is a leap year: two days after 27 February is the 29th, and 28 more make 28 March. The
    // time of day stays the same.
    const sys_seconds now = sys_days{2028y / February / 27} + 23h + 59min + 58s;
    EXPECT_EQ(AgentExpiryTime(now, 2), "2028-02-29 23:59:58");
    EXPECT_EQ(AgentExpiryTime(now, 30), "2028-03-28 23:59:58");
    const std::optional<std::string> script =
        SetAgentExpiry(EmbeddedAgentScript(), "2028-02-29 23:59:58", true);
    ASSERT_TRUE(script);
    EXPECT_NE(script->find("\n$pellwick_expires = '2028-02-29 23:59:58';\n"), std::string::npos);
    EXPECT_NE(script->find("\n$pellwick_delete_when_expired = '1';\n"), std::string::npos);
    // Setting the expiry again replaces the earlier values; false is written as an empty literal,
    // where true was '1'.
    const std::optional<std::string> kept = SetAgentExpiry(*script, "2030-01-01 00:00:00", false);
    ASSERT_TRUE(kept);
    EXPECT_NE(kept->find("\n$pellwick_delete_when_expired = '';\n"), std::string::npos);
    // The script of an agent before expiry has no such settings.
    EXPECT_FALSE(SetAgentExpiry("<?php\n$pellwick_login_password = '';\n", "2030-01-01 00:00:00", false));
}

}  // namespace
}  // namespace pellwick
