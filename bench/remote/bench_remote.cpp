// Times a snapshot of a large server tree and a large download through the services, beside the floor:
// the same agent requests sent with libcurl on one keep-alive connection, replies only inflated.
#include <curl/curl.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "common/ui.h"
#include "remote/file_download.h"
#include "remote/snapshot_service.h"
#include "serverlink/agent_request.h"
#include "serverlink/agent_script.h"
#include "serverlink/form_body.h"
#include "serverlink/http_reply.h"
#include "serverlink/server_reply.h"
#include "support/agent_server.h"
#include "support/quiet_ui.h"

namespace {

using Clock = std::chrono::steady_clock;
using pellwick::AgentLogin;
using pellwick::AgentRequest;
using pellwick::testing::QuietUi;

// The agent script is configured with this login, and the requests of both the services and the
// floor carry it, so the two sides agree.
const AgentLogin kLogin{"bench", "ENC-bench"};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// On Linux ru_maxrss is in kilobytes, so this gives whole megabytes, rounded down. It is a
// high-water mark and does not fall when memory is freed.
long PeakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The write callback for libcurl, which may call it several times per reply, so the bytes are
// appended. Returning anything but the full byte count would make libcurl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The floor: one keep-alive libcurl handle posting the same multipart bodies, keeping the reply bytes.
class CurlFloor {
  public:
    explicit CurlFloor(const std::string& url) : curl_(curl_easy_init()) {
        curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl_, CURLOPT_PROXY, "");
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, Collect);
        // libcurl keeps this address, so a CurlFloor has to stay where it was built: a copy's
        // handle would still write into the first object's reply.
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply_);
        headers_ = curl_slist_append(
            headers_, ("Content-Type: " + std::string(pellwick::kMultipartContentType)).c_str());
        // libcurl does not copy the header list, so it is kept in a member and freed in the
        // destructor.
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers_);
    }
    ~CurlFloor() {
        curl_slist_free_all(headers_);
        curl_easy_cleanup(curl_);
    }
    // The returned reference points to the object's own buffer, which the next Post clears. A
    // caller that needs the bytes longer must copy or unpack them first.
    const std::string& Post(const AgentRequest& request) {
        std::vector<pellwick::TVariable> fields;
        for (const auto& field : request) {
            fields.push_back({field.name, field.value});
        }
        // The body is a member because CURLOPT_POSTFIELDS stores the pointer without copying the
        // data, so the bytes must stay in place during the transfer.
        body_ = pellwick::ComposeMultipartBody(fields, {});
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body_.data());
        // The size is given explicitly, since libcurl would otherwise measure the body as a C
        // string and stop at the first zero byte.
        curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        reply_.clear();
        if (curl_easy_perform(curl_) != CURLE_OK) {
            throw std::runtime_error("curl request failed");
        }
        return reply_;
    }

  private:
    CURL* curl_;
    curl_slist* headers_ = nullptr;
    std::string body_;
    std::string reply_;
};

// The root must end in "/", because folder names are appended to it directly. Each file holds its
// own number as text, so the files are a few bytes long and none is empty.
void MakeTree(const std::string& root, long files) {
    const long perFolder = 1000;
    for (long i = 0; i < files; ++i) {
        const std::string folder = root + "d" + std::to_string(i / perFolder) + "/";
        if (i % perFolder == 0) {
            std::filesystem::create_directories(folder);
        }
        std::ofstream(folder + "page" + std::to_string(i) + ".php") << i;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long files = argc > 1 ? std::atol(argv[1]) : 100000;
    const long megabytes = argc > 2 ? std::atol(argv[2]) : 100;
    const int runs = 3;
    pellwick::testing::AgentServer server(
        pellwick::testing::WebServerKind::NginxPhpFpm,
        *pellwick::ConfigureAgentScript(pellwick::EmbeddedAgentScript(), kLogin.username, kLogin.password));
    const std::string tree = server.BaseFolder() + "tree/";
    MakeTree(tree, files);
    const std::string big = server.BaseFolder() + "big.bin";
    {
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i) {
            block[i] = static_cast<char>(i * 13 % 251);
        }
        std::ofstream out(big, std::ios::binary);
        for (long i = 0; i < megabytes; ++i) {
            out << block;
        }
    }
    std::filesystem::create_directories(server.BaseFolder() + "data/");
    QuietUi ui;

    pellwick::remote::RemoteProject project;
    project.agentUrl = server.Url();
    project.login = kLogin;
    project.remoteRootDirectory = tree;
    project.remoteRootDir = tree;
    project.snapshotFn = server.BaseFolder() + "data/bench.snapshot";
    project.tempFolder = server.BaseFolder() + "data/";
    project.lastReplyFn = pellwick::LastReplyFn(server.BaseFolder() + "data/");

    std::cout << files << " files, nginx + php-fpm on loopback, best of " << runs << " runs\n";
    const long memoryBefore = PeakMemoryMb();
    double snapshot = 1e9;
    double snapshotFloor = 1e9;
    for (int run = 0; run < runs; ++run) {
        pellwick::AgentClient client;
        const std::atomic<bool> canceled{false};
        auto start = Clock::now();
        const auto attempt = pellwick::remote::RequestSnapshotOnce(client, project, true, canceled, ui);
        snapshot = std::min(snapshot, SecondsSince(start));
        if (attempt.result != pellwick::remote::SnapshotAttemptResult::Stored) {
            std::cerr << "snapshot failed: " << (attempt.error ? attempt.error->text : "") << "\n";
            return 1;
        }
        CurlFloor floor(server.Url());
        start = Clock::now();
        const std::string reply =
            pellwick::UnpackReplyBody(floor.Post(pellwick::SnapshotRequest(tree, 0, kLogin)),
                                      std::size_t{1} << 30)
                .data.value();
        snapshotFloor = std::min(snapshotFloor, SecondsSince(start));
        if (reply.size() < static_cast<std::size_t>(files)) {
            std::cerr << "floor reply too short\n";
            return 1;
        }
    }
    std::cout << "snapshot:  " << snapshot << " s, floor (curl) " << snapshotFloor << " s, ratio "
              << snapshot / snapshotFloor << ", peak memory " << PeakMemoryMb() << " MB (before "
              << memoryBefore << " MB)\n";

    double download = 1e9;
    double downloadFloor = 1e9;
    const double size = static_cast<double>(megabytes);
    for (int run = 0; run < runs; ++run) {
        pellwick::AgentClient client;
        auto start = Clock::now();
        const auto result = pellwick::remote::HTTP_DownloadFile(
            client, project, big, project.tempFolder + "downloaded_files/big.bin", ui);
        download = std::min(download, SecondsSince(start));
        if (!result.Ok()) {
            std::cerr << "download failed: " << result.status.error().text << "\n";
            return 1;
        }
        CurlFloor floor(server.Url());
        std::ofstream out(project.tempFolder + "floor.bin", std::ios::binary);
        start = Clock::now();
        std::string stat;
        for (std::int64_t from = 0; from < megabytes * (1 << 20); from += pellwick::kDownloadChunkSize) {
            // The agent compresses every reply; undoing that is part of the floor, as it is of any client.
            const std::string reply =
                pellwick::UnpackReplyBody(floor.Post(pellwick::DownloadRequest(big, kLogin, stat, from)),
                                          std::size_t{1} << 30)
                    .data.value();
            std::size_t at = 0;
            for (int crs = 0; crs < 5; ++crs) {
                at = reply.find('\r', at) + 1;
            }
            if (stat.empty()) {
                const std::size_t statStart = reply.find("[file_stats]\r\n") + 14;
                stat = reply.substr(statStart, reply.find('\r', statStart) - statStart);
            }
            out.write(reply.data() + at + 1, static_cast<std::streamsize>(reply.size() - at - 1));
        }
        out.close();
        downloadFloor = std::min(downloadFloor, SecondsSince(start));
    }
    std::cout << "download:  " << size / download << " MB/s (" << download << " s), floor (curl) "
              << size / downloadFloor << " MB/s (" << downloadFloor << " s), "
              << 100 * downloadFloor / download << " % of the floor\n";
    return 0;
}
