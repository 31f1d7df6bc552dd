// Times the comparison of many same-size pairs by the agent's SHA-256 and by downloading each server copy,
// in one run on the same files, against the agent under nginx + php-fpm on loopback.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/ui.h"
#include "remote/content_check.h"
#include "serverlink/agent_script.h"
#include "serverlink/server_reply.h"
#include "support/agent_server.h"
#include "support/quiet_ui.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;
using pellwick::AgentLogin;
using pellwick::testing::QuietUi;

// Goes into both the agent script and the project, which have to agree for the server to accept
// the requests.
const AgentLogin kLogin{"bench", "ENC-bench"};

// Bytes that do not compress, different for every file, so neither side can take a short cut.
std::string FileBytes(std::size_t size, std::uint32_t seed) {
    std::string bytes(size, '\0');
    // Multiplying by an odd constant is one-to-one in 32 bits, so different seeds start from
    // different states. Seed 0 starts at 1.
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes the top byte because the low bits of this kind of generator repeat quickly; the
        // lowest one merely alternates.
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

void Write(const std::string& path, const std::string& bytes) {
    // The stream below does not create folders. A folder that already exists is no error, so this
    // can run for every file.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Timed {
    double seconds = 0;
    // Outcomes with any verdict other than Identical or Different are counted in neither field, so
    // the two need not add up to the number of pairs.
    std::size_t identical = 0;
    std::size_t different = 0;
    pellwick::remote::ContentMethod method{};
};

// Checks all pairs once, by hashes or by downloads as useHashes asks, and returns the time, the
// counts and the method that the check itself reports.
Timed Run(pellwick::AgentClient& client, const pellwick::remote::RemoteProject& project,
          const std::vector<pellwick::remote::ContentPair>& pairs, bool useHashes, pellwick::Ui& ui) {
    pellwick::remote::ContentCheckOptions options;
    options.useHashes = useHashes;
    const std::atomic<bool> cancel{false};
    const auto start = Clock::now();
    const pellwick::remote::ContentCheck check =
        pellwick::remote::CheckContents(client, project, pairs, cancel, ui, options);
    Timed timed;
    // Read before the outcomes are counted, so the time covers only the check.
    timed.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    timed.method = check.method;
    // Ends the whole program, so no time is printed for a check that did not finish.
    if (!check.status) {
        std::cerr << "failed: " << check.status.error().text << "\n";
        std::exit(1);
    }
    for (const pellwick::remote::PairOutcome& outcome : check.outcomes) {
        timed.identical += outcome.verdict == pellwick::remote::ContentVerdict::Identical;
        timed.different += outcome.verdict == pellwick::remote::ContentVerdict::Different;
    }
    return timed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::size_t pairCount = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000;
    // The second argument is in KiB: the default of 256 gives 262,144 bytes per file. The size
    // must be above 0, since the last byte of each file is used below.
    const std::size_t fileSize = (argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 256) * 1024;
    QuietUi ui;
    pellwick::ScopedUi installed(ui);
    pellwick::testing::AgentServer server(
        pellwick::testing::WebServerKind::NginxPhpFpm,
        *pellwick::ConfigureAgentScript(pellwick::EmbeddedAgentScript(), kLogin.username, kLogin.password));
    pellwick::testing::TempFolder local;
    pellwick::testing::TempFolder temp;
    const std::string site = server.BaseFolder() + "site/";

    // Every tenth pair differs in its last byte, as an edited file of the same size would.
    std::vector<pellwick::remote::ContentPair> pairs;
    for (std::size_t i = 0; i < pairCount; ++i) {
        // Spreads the files over 20 folders: pair 30 is folder10/file30.bin. With the default
        // 1,000 pairs each folder holds 50 files.
        const std::string relative = "folder" + std::to_string(i % 20) + "/file" + std::to_string(i) + ".bin";
        std::string bytes = FileBytes(fileSize, static_cast<std::uint32_t>(i));
        Write(local.Path() + relative, bytes);
        if (i % 10 == 0) {
            // The local copy is already written, so only the server's copy changes. Flipping the
            // lowest bit always gives a different byte and keeps the size. Pairs 0, 10, 20 and so
            // on differ, 100 of the default 1,000.
            bytes.back() = static_cast<char>(bytes.back() ^ 1);
        }
        Write(site + relative, bytes);
        pairs.push_back({local.Path() + relative, relative, static_cast<std::int64_t>(fileSize)});
    }

    pellwick::remote::RemoteProject project;
    project.agentUrl = server.Url();
    project.login = kLogin;
    project.remoteRootDirectory = site;
    project.remoteRootDir = site;
    project.localRootDir = local.Path();
    project.tempFolder = temp.Path();
    project.lastReplyFn = pellwick::LastReplyFn(temp.Path());

    pellwick::AgentClient client;
    // Both runs get the same client, project and pairs, so only the method differs between the two
    // times.
    const Timed hashes = Run(client, project, pairs, true, ui);
    const Timed downloads = Run(client, project, pairs, false, ui);
    // The method is checked because times and counts from any other method would say nothing about
    // hashes. The counts are compared as totals, not pair by pair.
    if (hashes.method != pellwick::remote::ContentMethod::Hashes || hashes.identical != downloads.identical ||
        hashes.different != downloads.different) {
        std::cerr << "the two ways disagree\n";
        // Leaves before any time is printed, so the output never compares runs with different
        // results.
        return 1;
    }
    std::cout << pairCount << " same-size pairs of " << fileSize / 1024 << " KiB (" << hashes.different
              << " differ), nginx + php-fpm on loopback\n"
              << "  by hashes:    " << hashes.seconds << " s\n"
              << "  by downloads: " << downloads.seconds << " s\n"
              << "  downloads / hashes: " << downloads.seconds / hashes.seconds << "x\n";
    return 0;
}
