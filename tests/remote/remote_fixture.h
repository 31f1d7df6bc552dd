// The agent under php -S with a server site folder, a local site, and the project value that points at them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/result.h"
#include "common/ui.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace pellwick::remote {

class RemoteFixture : public ::testing::Test {
  protected:
    RemoteFixture();
    ~RemoteFixture() override;

    // Writes a file into the server's site folder; its full path.
    std::string ServerFile(const std::string& relativePath, const std::string& bytes);
    std::string LocalFile(const std::string& relativePath, const std::string& bytes);
    static std::string Read(const std::string& path);
    static bool Exists(const std::string& path);
    // n bytes that differ from one chunk to the next.
    static std::string Bytes(std::size_t n);
    // The error's text; empty on success.
    static std::string Text(const Status& status);
    static std::vector<std::string> Texts(const std::vector<Error>& errors);

    testing::AgentServer server;
    testing::TempFolder local;
    testing::TempFolder data;
    testing::TempFolder temp;
    std::string site;  // the server's remote root, ends in "/"
    RemoteProject project;
    testing::RecordingUi ui;
    AgentClient client;

  private:
    ScopedUi installed_{ui};
};

}  // namespace pellwick::remote
