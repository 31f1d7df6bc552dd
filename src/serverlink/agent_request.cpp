// The agent's requests and their fields.
#include "serverlink/agent_request.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "common/text.h"
#include "serverlink/form_body.h"

namespace pellwick {
namespace {

// Builds the agent's requests as ordered lists of name and value fields, which AddRequestFields
// then hands to the client. Every builder except UploadRequest gets its login through WithLogin,
// which appends to the list it is given. Folders sent as "path", "path1" or "path_to_tmp" are
// normalised, while file paths go out as given, so callers must convert separators beforehand.
AgentRequest WithLogin(AgentRequest request, const AgentLogin& login) {
    request.push_back({"username", login.username});
    request.push_back({"password", login.password});
    return request;
}

const char* Flag(bool on) {
    return on ? "1" : "0";
}

}  // namespace

// Gives either an empty text or a folder with "/" separators and one "/" at its end: "\www\\site"
// becomes "/www/site/".
std::string NormalizeRemoteFolder(std::string_view folder) {
    std::string text = Trim(folder);
    // Without this return an empty folder would turn into "/", the server's root, and
    // RequestSnapshot could not recognise a root that is not set.
    if (text.empty()) {
        return text;
    }
    if (text.back() != '\\' && text.back() != '/') {
        text += '/';
    }
    text = ReplaceAll(text, "\\", "/");
    // Repeated because one pass can leave new pairs behind: "////" becomes "//" and only then "/".
    while (text.find("//") != std::string::npos) {
        text = ReplaceAll(text, "//", "/");
    }
    return Trim(text);
}

std::string FormatTimeOffset(double hours) {
    char buffer[32];
    // to_chars writes the shortest text that reads back as the same value, with "." whatever the
    // locale: 5.5 gives "5.5" and 2.0 gives "2". It adds no terminator, so the length comes from
    // result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, hours);
    return std::string(buffer, result.ptr);
}

AgentRequest VersionRequest(const AgentLogin& login) {
    // The login fields alone; this is the one request without a "mode".
    return WithLogin({}, login);
}

AgentRequest VerifyPathRequest(const AgentLogin& login, std::string_view folder) {
    AgentRequest request = WithLogin({{"mode", "verify_path"}}, login);
    request.push_back({"path1", NormalizeRemoteFolder(folder)});
    return request;
}

AgentRequest VerifyRemoteRootRequest(const AgentLogin& login, std::string_view folder,
                                     std::string_view tempFolder) {
    AgentRequest request = VerifyPathRequest(login, folder);
    request.push_back({"parts_folder", "1"});
    request.push_back({"path_to_tmp", NormalizeRemoteFolder(tempFolder)});
    return request;
}

AgentRequest ScriptRootPathRequest(const AgentLogin& login) {
    return WithLogin({{"mode", "get_script_rootpath"}}, login);
}

AgentRequest ServerTimeRequest(const AgentLogin& login, std::string_view tempFolder) {
    AgentRequest request = WithLogin({{"mode", "get_server_time"}}, login);
    request.push_back({"path_to_tmp", NormalizeRemoteFolder(tempFolder)});
    return request;
}

AgentRequest ListingRequest(std::string_view remoteRoot, const AgentLogin& login) {
    return WithLogin({{"mode", "get_listing"}, {"path", NormalizeRemoteFolder(remoteRoot)}}, login);
}

AgentRequest SnapshotRequest(std::string_view remoteRoot, double timeOffsetHours, const AgentLogin& login) {
    return WithLogin({{"mode", "get_snapshot"},
                      {"path", NormalizeRemoteFolder(remoteRoot)},
                      {"time_offset", FormatTimeOffset(timeOffsetHours)}},
                     login);
}

AgentRequest FileStatRequest(std::string_view remotePath, const AgentLogin& login) {
    return WithLogin({{"mode", "get_file_stat"}, {"filename", std::string(remotePath)}}, login);
}

AgentRequest DownloadRequest(std::string_view remotePath, const AgentLogin& login,
                             std::string_view lastFileStat, std::int64_t bytesFrom) {
    AgentRequest request =
        WithLogin({{"mode", "file_download"}, {"filename", std::string(remotePath)}}, login);
    // Sent even when empty, so the first chunk's request has the same fields as the later ones.
    request.push_back({"last_file_stat", std::string(lastFileStat)});
    request.push_back({"chunk_size", std::to_string(kDownloadChunkSize)});
    // The offset the chunk starts at: 0 for a new file, 262144 once one full chunk is held.
    request.push_back({"bytes_from", std::to_string(bytesFrom)});
    return request;
}

AgentRequest FileHashesRequest(std::string_view remoteRoot, const std::vector<std::string>& relativeNames,
                               const AgentLogin& login) {
    std::string names;
    for (std::size_t i = 0; i < relativeNames.size(); ++i) {
        // The line feed goes between names only, so one name is sent bare and an empty list gives
        // an empty field.
        names += (i > 0 ? "\n" : "") + relativeNames[i];
    }
    return WithLogin(
        {{"mode", "get_file_hashes"}, {"path", NormalizeRemoteFolder(remoteRoot)}, {"filenames", names}},
        login);
}

AgentRequest DeleteRequest(std::string_view remotePath, const AgentLogin& login) {
    return WithLogin({{"mode", "file_delete"}, {"filename", std::string(remotePath)}}, login);
}

AgentRequest RenameRequest(std::string_view remotePath, std::string_view newName, const AgentLogin& login) {
    const std::size_t slash = remotePath.rfind('/');
    // The "/" is kept with the folder, so "a/b.txt" and "c.txt" give "a/c.txt". Without a slash
    // the folder is empty and the new name stands alone.
    const std::string folder(slash == std::string_view::npos ? std::string_view()
                                                             : remotePath.substr(0, slash + 1));
    return WithLogin({{"mode", "file_rename"},
                      {"filename", std::string(remotePath)},
                      {"new_filename", folder + std::string(newName)}},
                     login);
}

AgentRequest UploadRequest(const UploadRequestFields& fields) {
    AgentRequest request = {
        {"mode", "file_upload"},
        {"contents", EncodeBase64Lines(fields.compressedBytes)},
        {"file_compressed", "1"},
        {"filename", fields.fileName},
        {"filesize", std::to_string(fields.fileSize)},
        {"savepath", fields.savePath},
        {"local_filetime", FormatDateTimeSec(fields.localFileTime)},
        {"local_systemtime", FormatDateTimeSec(fields.localSystemTime)},
        {"username", fields.login.username},
        {"password", fields.login.password},
        {"chunk_mode", Flag(fields.chunk.has_value())},
    };
    if (fields.chunk) {
        request.push_back({"chunk_byte_from", std::to_string(fields.chunk->byteFrom)});
        request.push_back({"last_chunk", Flag(fields.chunk->lastChunk)});
    }
    request.push_back({"path_to_tmp", NormalizeRemoteFolder(fields.tempFolder)});
    request.push_back({"ftp_impersonation", Flag(fields.ftp.has_value())});
    if (fields.ftp) {
        request.push_back({"ftp_server", fields.ftp->server});
        request.push_back({"ftp_port", std::to_string(fields.ftp->port)});
        request.push_back({"ftp_user_name", fields.ftp->userName});
        request.push_back({"ftp_user_pass", fields.ftp->userPassword});
        request.push_back({"ftp_passive_mode", Flag(fields.ftp->passiveMode)});
        request.push_back({"ftp_path_to_docs", fields.ftp->pathToDocs});
    }
    if (fields.force) {
        request.push_back({"force_upload", "1"});
    } else {
        request.push_back({"last_filestat", fields.lastFilestat});
    }
    if (!fields.uploadId.empty()) {
        request.push_back({"upload_id", fields.uploadId});
    }
    request.push_back({"response_nocompress", "1"});
    return request;
}

AgentRequest DropPartRequest(const UploadRequestFields& fields) {
    AgentRequest request = {{"mode", "file_drop_part"},
                            {"filename", fields.fileName},
                            {"savepath", fields.savePath},
                            {"path_to_tmp", NormalizeRemoteFolder(fields.tempFolder)},
                            {"ftp_impersonation", Flag(fields.ftp.has_value())}};
    if (!fields.uploadId.empty()) {
        request.push_back({"upload_id", fields.uploadId});
    }
    return WithLogin(std::move(request), fields.login);
}

}  // namespace pellwick
