// Downloads from the agent: chunk counts, a file changed between chunks, a server that goes away, no
// progress.
#include <filesystem>
#include <fstream>

#include "remote/file_download.h"
#include "remote_fixture.h"

namespace pellwick::remote {
namespace {

using FileDownload = RemoteFixture;

// One size to download, with the number of requests and the chunk labels expected for it.
struct ChunkCase {
    const char* name;
    std::size_t size;
    int requests;
    std::vector<std::string> labels;
};

TEST_F(FileDownload, FetchesAFileInChunksOf262144Bytes) {
    // 600000 is 2 * 262144 + 75712, hence three chunks. The announced total follows size / 262144
    // + 1, so exactly 262144 bytes are labelled "1 of 2" although one request fetches them all. An
    // empty file still takes one request.
    const ChunkCase cases[] = {
        {"three chunks", 600000, 3, {"Chunk 1 of 3", "Chunk 2 of 3", "Chunk 3 of 3"}},
        {"exactly one chunk", 262144, 1, {"Chunk 1 of 2"}},
        {"empty", 0, 1, {"Chunk 1 of 1"}},
    };
    for (const ChunkCase& c : cases) {
        const std::string bytes = Bytes(c.size);
        ServerFile("file.bin", bytes);
        std::vector<std::string> labels;
        DownloadEvents events;
        events.onProgress = [&](const DownloadProgress& progress) {
            // A progress report can come with chunk 0, which stands for no chunk and gets no
            // label.
            if (progress.chunk > 0) {
                labels.push_back(ChunkLabel(progress.chunk, progress.chunkTotal));
            }
        };
        const std::string target = temp.Path() + "downloaded_files/file.bin";
        const DownloadResult result =
            HTTP_DownloadFile(client, project, site + "file.bin", target, ui, events);
        ASSERT_TRUE(result.Ok()) << c.name << ": " << Text(result.status);
        EXPECT_EQ(result.destination, target) << c.name;
        EXPECT_EQ(result.requests, c.requests) << c.name;
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_TRUE(Read(target) == bytes) << c.name;
        // The bytes are collected under the partial name, which must be gone once the file has its
        // final name.
        EXPECT_FALSE(Exists(PartialDownloadName(target))) << c.name;
    }
    // The last progress text is empty, so no old chunk label stays on display.
    EXPECT_EQ(ui.Texts("progress").back(), "");
}

// Only the file name of the wanted target is kept; its folder is replaced by the temporary one.
// Callers must therefore use result.destination and not the path they passed in.
TEST_F(FileDownload, ATargetOutsideDownloadedFilesLandsInTheTemporaryFolder) {
    ServerFile("page.php", "<?php echo 1;");
    const DownloadResult result =
        HTTP_DownloadFile(client, project, site + "page.php", local.Path() + "elsewhere/page.php", ui);
    ASSERT_TRUE(result.Ok()) << Text(result.status);
    EXPECT_EQ(result.destination, temp.Path() + "page.php");
    EXPECT_EQ(Read(result.destination), "<?php echo 1;");
    EXPECT_FALSE(Exists(local.Path() + "elsewhere/page.php"));
}

TEST_F(FileDownload, WhatTheFileHoldsNeverFailsTheReplyCheck) {
    // The content imitates a section header, a warning and a page title, as a reply might hold
    // them. It must arrive byte for byte and not be judged as part of the reply.
    const std::string bytes =
        "[custom error]\r\nonly text of the file\r\nwarning: also the file\r\n<title>x</title>\r\n";
    ServerFile("notes.txt", bytes);
    const std::string target = temp.Path() + "downloaded_files/notes.txt";
    const DownloadResult result = HTTP_DownloadFile(client, project, site + "notes.txt", target, ui);
    ASSERT_TRUE(result.Ok()) << Text(result.status);
    EXPECT_EQ(Read(target), bytes);
}

TEST_F(FileDownload, AFileChangedBetweenChunksStopsWithTheAgentsError) {
    const std::string serverFn = ServerFile("file.bin", Bytes(600000));
    DownloadEvents events;
    events.onProgress = [&](const DownloadProgress& progress) {
        // Chunk 1 is reported once its bytes have arrived, so the file grows from 600000 to 600004
        // bytes just before the second request.
        if (progress.chunk == 1) {
            std::ofstream(serverFn, std::ios::binary | std::ios::app) << "more";
        }
    };
    const std::string target = temp.Path() + "downloaded_files/file.bin";
    const DownloadResult result = HTTP_DownloadFile(client, project, serverFn, target, ui, events);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(Text(result.status).rfind("error: remote file has been modified while downloading", 0), 0u)
        << Text(result.status);
    // The first request succeeded and the second was refused; the agent's error is not retried.
    EXPECT_EQ(result.requests, 2);
    EXPECT_FALSE(Exists(target)) << "a failed download never takes the final name";
    // The first chunk stays behind under the partial name.
    EXPECT_EQ(std::filesystem::file_size(PartialDownloadName(target)), 262144u);
}

TEST_F(FileDownload, AServerStoppedHalfWayAndRestartedResumesFromTheLocalSize) {
    const std::string bytes = Bytes(600000);
    const std::string serverFn = ServerFile("file.bin", bytes);
    std::vector<std::int64_t> resumedFrom;
    std::vector<std::string> retries;
    DownloadEvents events;
    events.onProgress = [&](const DownloadProgress& progress) {
        resumedFrom.push_back(progress.downloadedBytes);
        // Stopping the server here makes the request for the second chunk fail, after 262144 bytes
        // are already stored.
        if (progress.chunk == 1) {
            server.Stop();
        }
    };
    events.onRetry = [&](const std::string& error) {
        retries.push_back(error);
        // The server has to be back before this callback returns, because the next attempt follows
        // it.
        server.Restart();
    };
    const std::string target = temp.Path() + "downloaded_files/file.bin";
    const DownloadResult result = HTTP_DownloadFile(client, project, serverFn, target, ui, events);
    ASSERT_TRUE(result.Ok()) << Text(result.status);
    EXPECT_EQ(retries.size(), 1u);
    // The list shows no second start from 0 and no repeated offset: after the retry the download
    // goes on at 262144.
    EXPECT_EQ(resumedFrom, (std::vector<std::int64_t>{0, 262144, 524288, 600000}));
    // Three chunks, three requests: the attempt that found no server is not counted.
    EXPECT_EQ(result.requests, 3);
    EXPECT_TRUE(Read(target) == bytes);
}

TEST_F(FileDownload, AChunkWithoutBytesBeforeTheEndStopsTheDownload) {
    // A script that answers like the agent but never sends a byte of the ten it announces.
    std::ofstream(server.WebRoot() + "empty_chunks.php", std::ios::binary)
        << "<?php echo \"[script version]\\r\\n1.0.0.26\\r\\n[file_stats]\\r\\n/x.bin|10|2020-01-01 "
           "00:00:00\\r\\n[file contents]\\r\\n\";";
    project.agentUrl = server.Url().substr(0, server.Url().rfind('/') + 1) + "empty_chunks.php";
    const std::string target = temp.Path() + "downloaded_files/x.bin";
    const DownloadResult result = HTTP_DownloadFile(client, project, site + "x.bin", target, ui);
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(Text(result.status),
              "The server sent no bytes of " + site + "x.bin from byte 0 of 10; the download stopped.");
    EXPECT_EQ(result.requests, 1);
    EXPECT_FALSE(Exists(target));
}

}  // namespace
}  // namespace pellwick::remote
