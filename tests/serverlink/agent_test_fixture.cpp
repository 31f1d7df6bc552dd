// The agent test fixture: starting the agent, sending requests and the helpers around them.
#include "agent_test_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "common/files.h"
#include "common/zlib_codec.h"
#include "serverlink/agent_client.h"
#include "serverlink/agent_script.h"
#include "serverlink/server_reply.h"

namespace pellwick::testing {

// Starts one web server per test with a configured agent script, posts requests to it and turns
// the replies into plain values that tests can compare. SetUp creates the server that Send, Check
// and Write rely on, so a derived fixture must call it before its own setup. Failures in the
// transport are reported to the test at once, while an error the agent reports is kept as text for
// the test to judge.
const AgentLogin kLogin{"site'owner", "ENC-0A1B\\2C"};

std::time_t UtcEpoch(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // timegm reads the fields as UTC, where mktime would apply the machine's own time zone. Years
    // count from 1900 and months from 0, so February 2024 is 124 and 1.
    return timegm(&parts);
}

DateTime UtcDate(std::time_t t) {
    std::tm parts{};
    gmtime_r(&t, &parts);
    return EncodeDateTime(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                          parts.tm_sec);
}

void SetModified(const std::string& path, std::time_t t) {
    const timespec times[2] = {{t, 0}, {t, 0}};
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string ChunkBytes(const std::string& reply) {
    std::size_t position = 0;
    for (int cr = 0; cr < 5; ++cr) {
        position = reply.find('\r', position);
        if (position == std::string::npos) {
            return "<no chunk>";
        }
        ++position;
    }
    // position is just past the fifth CR, on the LF, and one more step reaches the chunk. Counting
    // stops at five, so CRs within the chunk do no harm.
    return reply.substr(position + 1);
}

std::string PseudoRandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // The fixed seed gives the same bytes on every run, and a shorter result is the start of a
    // longer one. Unsigned overflow wraps by definition; the top byte is taken because the low
    // bits of such a generator repeat quickly. The first state is 3554416254, which gives the byte
    // 0xD3.
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::vector<std::string> FilesBelow(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    // With the error code nothing is thrown: a folder that does not exist gives an empty list, and
    // an error on the way ends the walk with the files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // is_regular_file looks through a link at its target, so links to files need the second
        // test to be left out.
        if (it->is_regular_file() && !it->is_symlink()) {
            files.push_back(std::filesystem::relative(it->path(), folder).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string ConfiguredAgent() {
    return *ConfigureAgentScript(EmbeddedAgentScript(), kLogin.username, kLogin.password);
}

void AgentTest::SetUp() {
    server_ = std::make_unique<AgentServer>(GetParam(), ConfiguredAgent());
    root_ = server_->WebRoot();
}

void AgentTest::TearDown() {
    if (HasFailure()) {
        std::cerr << server_->Logs();
    }
}

Reply AgentTest::SendTo(const AgentServer& server, const AgentRequest& request) {
    AgentClient client;
    const Result<AgentReply> reply = client.Post(server.Url(), request);
    if (!reply) {
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // the caller goes on with an empty reply.
        ADD_FAILURE() << reply.error().text;
        return {};
    }
    return {reply->Lines(), reply->Bytes(), reply->Header().Value("Content-Encoding"),
            reply->Header().ContentType()};
}

bool AgentTest::CheckLines(const std::vector<std::string>& lines, std::string_view url) const {
    const Status checked = CheckServerReply(lines, url, LastReplyFn(data_.Path()));
    // Success clears the text, so the reason of an earlier failure cannot pass for a new one.
    lastError_ = checked ? std::string() : checked.error().text;
    return checked.has_value();
}

std::string AgentTest::Write(const std::string& relative, const std::string& bytes,
                             std::time_t modified) const {
    std::string path = root_ + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes here, before the time is set; a later write would put the
    // current time back.
    std::ofstream(path, std::ios::binary) << bytes;
    if (modified != 0) {
        SetModified(path, modified);
    }
    return path;
}

std::string AgentTest::Read(const std::string& path) const {
    // A file that is missing or cannot be read gives the same empty text as an empty file.
    return ReadWholeFile(path).value_or(std::string());
}

UploadRequestFields AgentTest::Upload(const std::string& savePath, const std::string& name,
                                      const std::string& bytes) const {
    UploadRequestFields fields;
    fields.compressedBytes = DeflateZlibFastest(bytes);
    fields.fileName = name;
    // The size is that of the bytes before compression: 3 for "new", whatever the length of
    // compressedBytes.
    fields.fileSize = static_cast<std::int64_t>(bytes.size());
    fields.savePath = savePath;
    fields.localFileTime = EncodeDateTime(2024, 2, 3, 4, 5, 6);
    fields.localSystemTime = UtcDate(std::time(nullptr));
    fields.login = kLogin;
    return fields;
}

}  // namespace pellwick::testing
