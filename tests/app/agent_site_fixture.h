// The agent on each real web server, a server site and a local site beside it, and the project value over
// them: what the file command tests run on.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/ui.h"
#include "records/remote_file_records.h"
#include "records/upload_records.h"
#include "remote/download_commands.h"
#include "remote/remote_project.h"
#include "serverlink/agent_client.h"
#include "support/agent_server.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"
#include "support/web_servers.h"

namespace pellwick::app {

class AgentSiteTest : public ::testing::TestWithParam<testing::WebServerKind> {
  protected:
    AgentSiteTest();

    // Writes a file into the server's site folder or the local root; its full path.
    std::string ServerFile(const std::string& relativePath, const std::string& bytes);
    std::string LocalFile(const std::string& relativePath, const std::string& bytes);
    // The file's bytes; empty when it is missing.
    static std::string Read(const std::string& path);
    // The comparison row of a file at relativePath on both sides (the server's details left to the agent).
    remote::RowFiles Row(const std::string& relativePath) const;
    // The error's text; empty on success.
    static std::string Text(const Status& status);

    testing::AgentServer server;
    testing::TempFolder local;
    testing::TempFolder data;
    testing::TempFolder temp;
    std::string site;  // the server's remote root, ends in "/"
    remote::RemoteProject project;
    testing::RecordingUi ui;
    RemoteFileRecords remoteFiles;
    UploadRecords uploads;
    AgentClient client;

  private:
    ScopedUi installed_{ui};
};

}  // namespace pellwick::app
