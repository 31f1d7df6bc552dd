// Times the upload worker on one 100 MB file and on 2,000 files of 4 KiB, each beside its floor: the same
// request bodies, prepared in advance, posted by libcurl on one kept-alive connection.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/date_time.h"
#include "common/files.h"
#include "common/number_format.h"
#include "common/zlib_codec.h"
#include "platform/processor_count.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"
#include "serverlink/agent_script.h"
#include "serverlink/form_body.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/test_context.h"
#include "upload/chunk_encoder.h"
#include "upload/upload_body.h"
#include "upload/upload_paths.h"
#include "upload/upload_worker.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace pellwick;

// 100 decimal megabytes, so the division by 1e6 in BenchBigFile gives exactly 100 for the rates.
// The memory figures there count a megabyte as 1048576 bytes instead.
constexpr std::int64_t kBigFileBytes = 100 * 1000 * 1000;
constexpr int kSmallFiles = 2000;
constexpr std::size_t kSmallFileBytes = 4096;
// One login for three users: main writes it into the agent script, RunProgram puts it in the job's
// settings, and PrepareBodies puts it in every prepared request.
const AgentLogin kLogin{"bench", "bench-pw"};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Memory {
    double residentMb = 0;
    // Anonymous pages only: what the process allocated, without the shared libraries' pages it touched.
    double privateMb = 0;
};

// Reads the kernel's own account of this process, which Linux gives in kB. std::stod skips the
// blanks after the colon and stops before the unit, so "RssAnon:   20480 kB" becomes 20.0 MB. A
// field whose line is not found stays 0.
Memory MemoryNow() {
    std::ifstream status("/proc/self/status");
    std::string line;
    Memory memory;
    while (std::getline(status, line)) {
        // rfind with position 0 can match only at the start of the line, so it is a prefix test.
        // The substr offsets, 6 here and 8 below, are the lengths of the two labels.
        if (line.rfind("VmRSS:", 0) == 0) {
            memory.residentMb = std::stod(line.substr(6)) / 1024.0;
        } else if (line.rfind("RssAnon:", 0) == 0) {
            memory.privateMb = std::stod(line.substr(8)) / 1024.0;
        }
    }
    return memory;
}

// Half text-like (HTML) and half random bytes, written in pieces so the file never sits in memory whole.
void WriteBigFile(const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const std::string line = "<tr><td class=\"name\">Pellwick</td><td class=\"size\">12,345</td></tr>\r\n";
    std::string piece;
    // The fixed seed gives the same file on every run. It must not be zero: the shifts and xors
    // below turn zero into zero, and the random half would become one repeated byte.
    std::uint32_t state = 2463534242u;
    for (std::int64_t written = 0; written < kBigFileBytes;) {
        piece.clear();
        // Chosen once per piece. That is enough because the cap below ends the last text piece
        // exactly at the halfway mark, so no piece holds both kinds.
        const bool text = written < kBigFileBytes / 2;
        // A text piece grows by whole lines of 69 bytes and ends a little over 1 MiB, at 15,197
        // lines or 1,048,593 bytes.
        while (piece.size() < (1 << 20)) {
            if (text) {
                piece += line;
            } else {
                // One xorshift step per byte, of which the top eight bits are kept.
                state ^= state << 13;
                state ^= state >> 17;
                state ^= state << 5;
                piece += static_cast<char>(state >> 24);
            }
        }
        // Trims the piece to what its half still needs. After 47 full text pieces 49,283,871 bytes
        // are written, so the 48th is cut to 716,129 and the text ends at 50,000,000.
        const auto count = static_cast<std::size_t>(std::min<std::int64_t>(
            static_cast<std::int64_t>(piece.size()), (text ? kBigFileBytes / 2 : kBigFileBytes) - written));
        out.write(piece.data(), static_cast<std::streamsize>(count));
        written += static_cast<std::int64_t>(count);
    }
}

// The worker's reports: state files saved at most once a second, as the program does.
class BenchReporter final : public upload::UploadReporter {
  public:
    // Keeps references to both record sets, so they must outlive the reporter. The folder is
    // joined directly to the file names and has to end with a separator.
    BenchReporter(UploadRecords& uploads, RemoteFileRecords& remotes, std::string folder)
        : uploads_(uploads), remotes_(remotes), folder_(std::move(folder)) {}
    void AddMessage(const std::string& message) override {
        // Only messages that contain "***" reach stderr; the rest are dropped, so they neither
        // clutter the results nor cost console time during the measurement.
        if (message.find("***") != std::string::npos) {
            std::cerr << message << "\n";
        }
    }
    void SetServerReply(const std::string&) override {}
    void UpdateUploadStats() override {}
    void SaveProject() override {
        // A call less than a second after the last save is dropped, not postponed, so the files on
        // disk can lag behind the records when the run ends.
        if (Clock::now() - lastSave_ < std::chrono::seconds(1)) {
            return;
        }
        // Set before the two saves, so the second is counted from the start of a save and not from
        // its end.
        lastSave_ = Clock::now();
        (void)uploads_.SaveUploadedFiles(folder_ + "bench.uploaded_files");
        (void)remotes_.SaveRemoteFilesStats(folder_ + "bench.remote_files");
    }
    void SetStatusPane(int, const std::string&) override {}

  private:
    UploadRecords& uploads_;
    RemoteFileRecords& remotes_;
    std::string folder_;
    Clock::time_point lastSave_{};
};

struct ProgramRun {
    double seconds = 0;
    // The highest sample minus the idle reading. Each of the two figures keeps its own peak, so
    // they may come from different moments.
    Memory peakExtra;
    int uploaded = 0;
};

// Runs one batch through the real worker while a second thread samples the memory. The records,
// reporter, flags and current upload are declared before the worker that is given them, so they
// are destroyed after it.
ProgramRun RunProgram(const std::vector<std::string>& files, const std::string& localRoot,
                      const testing::AgentServer& server, const std::string& remoteRoot,
                      const Context& process) {
    UploadRecords uploads;
    RemoteFileRecords remotes;
    remotes.SetProjectValues(localRoot, remoteRoot, 0);
    BenchReporter reporter(uploads, remotes, process.dataFolder);
    upload::UploadFlags flags;
    upload::CurrentUpload current;
    upload::TThreadUpload worker(
        upload::TransferContext{uploads, remotes, reporter, flags, current, process});
    upload::UploadBatchJob job;
    job.files = files;
    job.settings.url = server.Url();
    job.settings.login = kLogin;
    job.settings.localRootDir = localRoot;
    job.settings.remoteRootUrlPath = remoteRoot;
    // The sizes are added up before the clock starts, so these file lookups are not charged to the
    // upload.
    for (const std::string& file : files) {
        job.totalBytes += FileSizeOrZero(file);
    }
    // The batch's start question formats the total size before the worker gets the batch, which sets up
    // the locale's number formats (ICU) once per process; that is no memory of the upload.
    (void)FormatSize(job.totalBytes);
    // Taken after the job is built and the formatter has run, so that neither counts as memory of
    // the upload.
    const Memory idle = MemoryNow();
    // Atomic because this thread clears it while the sampler reads it. The peak needs no such
    // care: the sampler alone touches it until join, and this thread reads it only afterwards.
    std::atomic<bool> sampling{true};
    Memory peak = idle;
    std::thread sampler([&] {
        while (sampling) {
            const Memory now = MemoryNow();
            peak.residentMb = std::max(peak.residentMb, now.residentMb);
            peak.privateMb = std::max(peak.privateMb, now.privateMb);
            // Samples about every 5 ms. A peak that rises and falls between two samples is not
            // seen, so the result is a lower bound.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const auto start = Clock::now();
    // The job is moved away here and must not be read afterwards. A refusal is only reported; the
    // caller then has the uploaded count and the server's copies to judge by.
    if (!worker.StartBatch(std::move(job))) {
        std::cerr << "the worker refused the batch\n";
    }
    worker.WaitUntilIdle();
    ProgramRun run;
    // Read before the sampler is joined, since the join can wait for the sampler's last 5 ms
    // sleep.
    run.seconds = SecondsSince(start);
    sampling = false;
    // The join has to come before the peak is read, and before the thread object goes out of
    // scope, because destroying a joinable std::thread ends the program.
    sampler.join();
    run.peakExtra = {peak.residentMb - idle.residentMb, peak.privateMb - idle.privateMb};
    run.uploaded = worker.LastTotals().uploaded;
    return run;
}

// The bodies the program sends for these files, built beforehand by the agent request builder (names with
// a prefix, so they are new).
std::vector<std::string> PrepareBodies(const std::vector<std::string>& files, const std::string& localRoot,
                                       const std::string& remoteRoot, const std::string& prefix) {
    std::vector<std::string> bodies;
    for (const std::string& file : files) {
        const std::int64_t size = FileSizeOrZero(file);
        const int chunks = upload::ChunksTotal(size, upload::kDefaultChunkSize);
        // Chunks are numbered from 1. The max makes one body even for a file whose chunk count is
        // 0.
        for (int idx = 1; idx <= std::max(chunks, 1); ++idx) {
            UploadRequestFields fields;
            // With the prefix "floor_", big.bin is stored as floor_big.bin, the name under which
            // BenchBigFile looks for the floor's copy.
            fields.fileName = prefix + upload::BareFileName(file);
            fields.fileSize = size;
            fields.savePath = upload::ServerDirectoryOf(file, localRoot, remoteRoot);
            fields.localFileTime = FileAgeOrZero(file);
            fields.localSystemTime = Now();
            fields.login = kLogin;
            // A file that fits in one chunk is sent without chunk fields. Otherwise the position
            // counts bytes from 1: chunk 1 starts at 1 and chunk 2 at kDefaultChunkSize + 1. The
            // flag beside it is true just for the last chunk.
            if (chunks >= 2) {
                fields.chunk = UploadChunk{static_cast<std::int64_t>(idx - 1) * upload::kDefaultChunkSize + 1,
                                           idx == chunks};
            }
            fields.compressedBytes =
                DeflateZlibFastest(*upload::ReadChunk(file, {idx, chunks, upload::kDefaultChunkSize, size}));
            std::vector<TVariable> variables;
            for (FormField& field : UploadRequest(fields)) {
                variables.push_back({std::move(field.name), std::move(field.value)});
            }
            // Every finished body stays in memory, which keeps reading, compressing and composing
            // out of the time PostWithCurl measures.
            bodies.push_back(ComposeMultipartBody(variables, {}));
        }
    }
    return bodies;
}

// libcurl treats any return value other than the full byte count as a write error and aborts the
// transfer. Without a callback it would print the replies to stdout, among the results.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// Posts the bodies one after another on a single handle, which lets libcurl reuse the connection.
// The time covers the posts alone, without setup and cleanup.
double PostWithCurl(const std::vector<std::string>& bodies, const std::string& url) {
    CURL* curl = curl_easy_init();
    curl_slist* headers =
        curl_slist_append(nullptr, ("Content-Type: " + std::string(kMultipartContentType)).c_str());
    // A header name with nothing after the colon removes that header. Otherwise libcurl may send
    // "Expect: 100-continue" with a large body and wait for the server's go-ahead, which would
    // slow the floor.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Discard);
    const auto start = Clock::now();
    for (const std::string& body : bodies) {
        // libcurl keeps this pointer without copying the data, so the body must stay unchanged
        // until the transfer ends. Setting it also makes the request a POST.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
        // The bodies hold compressed data that may contain zero bytes. Without an explicit size
        // libcurl would measure them with strlen and cut them short.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        // Catches transfer failures only. An HTTP error status still counts as CURLE_OK here, and
        // a failed post keeps its share of the time.
        if (curl_easy_perform(curl) != CURLE_OK) {
            std::cerr << "curl failed\n";
        }
    }
    const double seconds = SecondsSince(start);
    // The handle refers to this list during every transfer, so it is freed only after the last
    // one.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return seconds;
}

bool SameBytes(const std::string& a, const std::string& b) {
    return SameFileContent(a, b);
}

struct BenchSite {
    const testing::AgentServer& server;
    const Context& process;
    std::string site;
    // A server folder that this process can also read as a local path, which lets the uploaded
    // copies be compared directly. Like site, it is joined to names without adding a separator.
    std::string remoteRoot;
};

bool BenchBigFile(const BenchSite& bench) {
    const std::string big = bench.site + "big.bin";
    WriteBigFile(big);
    std::int64_t chunkBody = 0;
    // These bodies are built only to find the largest one, the unit for the memory figures below,
    // and are never posted. The largest stands for a chunk that compresses badly, as random bytes
    // do.
    for (const std::string& body : PrepareBodies({big}, bench.site, bench.remoteRoot, "probe_")) {
        chunkBody = std::max(chunkBody, static_cast<std::int64_t>(body.size()));
    }

    // What the transfer must do beyond the floor: read, compress and encode every chunk, here on one of
    // the encoder's threads.
    const auto encodeStart = Clock::now();
    const std::int64_t bigSize = FileSizeOrZero(big);
    const int bigChunks = upload::ChunksTotal(bigSize, upload::kDefaultChunkSize);
    upload::ChunkEncoder encoder(1);
    for (int idx = 1; idx <= bigChunks; ++idx) {
        std::optional<upload::CompressedChunk> chunk =
            encoder.Take(big, {idx, bigChunks, upload::kDefaultChunkSize, bigSize});
        if (chunk) {
            // The finished chunk goes back to the encoder before the next one is taken, so the
            // loop holds one result at a time.
            encoder.Recycle(std::move(*chunk));
        }
    }
    const double encodeSeconds = SecondsSince(encodeStart);

    const ProgramRun bigRun = RunProgram({big}, bench.site, bench.server, bench.remoteRoot, bench.process);
    const bool bigOk = SameBytes(big, bench.remoteRoot + "big.bin");
    // Built only after the program's run, so the prepared bodies are not part of its idle memory
    // reading.
    const std::vector<std::string> bigBodies = PrepareBodies({big}, bench.site, bench.remoteRoot, "floor_");
    const double bigFloor = PostWithCurl(bigBodies, bench.server.Url());
    const bool bigFloorOk = SameBytes(big, bench.remoteRoot + "floor_big.bin");

    const double mb = static_cast<double>(kBigFileBytes) / 1e6;
    const double programMbs = mb / bigRun.seconds;
    const double floorMbs = mb / bigFloor;
    std::printf(
        "100 MB file (half HTML, half random), nginx + php-fpm, chunks of %d bytes, %u processors, "
        "%u encoder threads\n",
        upload::kDefaultChunkSize, platform::UsableProcessorCount(),
        upload::ChunkEncoder::DefaultThreadCount());
    std::printf("  program: %7.1f MB/s  (%.2f s, server copy %s)\n", programMbs, bigRun.seconds,
                bigOk ? "identical" : "DIFFERENT");
    std::printf("  floor:   %7.1f MB/s  (%.2f s, %zu bodies by libcurl, %s)\n", floorMbs, bigFloor,
                bigBodies.size(), bigFloorOk ? "identical" : "DIFFERENT");
    // At 80 MB/s against a floor of 100 MB/s this prints 80 %. The target is for the reader;
    // missing it does not change the return value.
    std::printf("  ratio:   %7.0f %%  (target at least 70 %%)\n", 100 * programMbs / floorMbs);
    std::printf("  encode:  %7.1f MB/s  (%.2f s to read, compress and encode every chunk on one thread)\n",
                mb / encodeSeconds, encodeSeconds);
    // Turns megabytes back into bytes and divides by the largest body: with a body of 2 MB, 5 MB
    // above idle is 2.50 bodies.
    const auto bodies = [&](double megabytes) {
        return megabytes * 1048576.0 / static_cast<double>(chunkBody);
    };
    std::printf(
        "  memory:  %7.2f MB allocated above idle during the upload = %.2f chunk bodies of %.2f MB "
        "(target under 3)\n",
        bigRun.peakExtra.privateMb, bodies(bigRun.peakExtra.privateMb),
        static_cast<double>(chunkBody) / 1048576.0);
    std::printf(
        "           %7.2f MB resident above idle = %.2f chunk bodies, with the shared libraries' pages "
        "first touched\n",
        bigRun.peakExtra.residentMb, bodies(bigRun.peakExtra.residentMb));
    // The verdict rests on both server copies matching the source, not on speed or memory.
    return bigOk && bigFloorOk;
}

bool BenchSmallFiles(const BenchSite& bench) {
    std::filesystem::create_directories(bench.site + "small/");
    std::vector<std::string> small;
    for (int i = 0; i < kSmallFiles; ++i) {
        small.push_back(bench.site + "small/f" + std::to_string(i) + ".html");
        // File 0 is 2,048 times 'a' and then 2,048 times 'A'; file 27 uses 'b' and 'B', as 27 % 26
        // is 1. The stream is a temporary, so each file is closed and complete before the next
        // statement.
        std::ofstream(small.back(), std::ios::binary)
            << std::string(kSmallFileBytes / 2, static_cast<char>('a' + i % 26))
            << std::string(kSmallFileBytes / 2, static_cast<char>('A' + i % 26));
    }
    const ProgramRun smallRun = RunProgram(small, bench.site, bench.server, bench.remoteRoot, bench.process);
    const std::vector<std::string> smallBodies = PrepareBodies(small, bench.site, bench.remoteRoot, "floor_");
    const double smallFloor = PostWithCurl(smallBodies, bench.server.Url());

    const double programFps = kSmallFiles / smallRun.seconds;
    const double floorFps = kSmallFiles / smallFloor;
    std::printf("2,000 files of 4 KiB\n");
    std::printf("  program: %7.0f files/s  (%.2f s, %d uploaded)\n", programFps, smallRun.seconds,
                smallRun.uploaded);
    std::printf("  floor:   %7.0f files/s  (%.2f s)\n", floorFps, smallFloor);
    std::printf("  ratio:   %7.0f %%  (target at least 70 %% and at least 1,000 files/s)\n",
                100 * programFps / floorFps);
    // Checks the worker's own count and does not compare contents. The floor's posts have no say
    // in the result.
    return smallRun.uploaded == kSmallFiles;
}

}  // namespace

int main(int argc, char** argv) {
    // "--part big" or "--part small" runs one half alone, for profiling.
    const std::string part = argc == 3 && std::string(argv[1]) == "--part" ? argv[2] : "";
    if (argc != 1 && part != "big" && part != "small") {
        std::cerr << "Usage: bench_upload [--part big|small]\n";
        return 2;
    }
    // Called before the server and the worker are created, since libcurl's global setup belongs at
    // a point where no other thread is using the library.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    testing::TempFolder local;
    testing::RecordingUi ui;
    const Context process = testing::MakeTestContext(local, ui);
    testing::AgentServer server(
        testing::WebServerKind::NginxPhpFpm,
        *ConfigureAgentScript(EmbeddedAgentScript(), kLogin.username, kLogin.password));
    // The slash after "site" is needed because file names are appended to this path as they are.
    const BenchSite bench{server, process, local.Path() + "site/", server.WebRoot()};
    std::filesystem::create_directories(bench.site);
    // A half that was not asked for counts as passed. Each result is kept and combined at the end,
    // so the small files still run when the big file fails.
    const bool bigOk = part == "small" || BenchBigFile(bench);
    const bool smallOk = part == "big" || BenchSmallFiles(bench);
    curl_global_cleanup();
    return bigOk && smallOk ? 0 : 1;
}
