// TWinHttpX: the HTTP(S) transport under AgentClient, one synchronous form POST at a time on libcurl; only
// serverlink/ uses it, the rest of the program talks to the agent through AgentClient.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "serverlink/agent_request.h"
#include "serverlink/form_body.h"
#include "serverlink/http_reply.h"
#include "serverlink/http_timeouts.h"
#include "serverlink/request_body.h"
#include "serverlink/stall_watch.h"

namespace pellwick {

// Every failure of the transport and of the request set-up; callers show what() to the user.
class EWinHttpClientException : public std::runtime_error {
  public:
    explicit EWinHttpClientException(const std::string& message, bool stopped = false)
        : std::runtime_error(message), stopped_(stopped) {}
    // True when StopRequest ended the request.
    bool Stopped() const { return stopped_; }

  private:
    bool stopped_;
};

enum class TWinHTTPProtocolVersion { HTTPpv_1_0, HTTPpv_1_1 };
enum class TWinHTTPRequestMethod { HTTPrm_Get, HTTPrm_Post };
enum class TWinHttpClientInternetOpenAccessType {
    wHttpAt_NO_PROXY,
    wHttpAt_DEFAULT_PROXY,
    wHttpAt_NAMED_PROXY
};
enum class TWinHttpClientInternetOption {
    wHttpIo_Keep_connection,
    wHttpIo_No_cookies,
    wHttpIo_No_auto_redirect
};

struct TWinHTTPClientProxyParams {
    std::string ProxyServer;
    int ProxyPort = 0;
    std::string ProxyBypass;
    std::string ProxyUserName;
    std::string ProxyPassword;
};

inline constexpr std::string_view kDefaultAccept = "text/html, */*";
// The largest legitimate reply is the snapshot of a site of 10 million files: a file line is about 62
// bytes (a 12-character name, the size and two times), so 620 MB of text with the folder lines on top. 1 GiB
// leaves room for longer names and stops a reply that would fill the memory; compressed or not, no reply
// of the agent is larger than its text.
inline constexpr std::int64_t kDefaultMaxReplyBytes = std::int64_t{1} << 30;
inline constexpr std::int64_t kDefaultMaxUnpackedReplyBytes = std::int64_t{1} << 30;
inline constexpr std::string_view kClientUserAgent =
    "Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; Mozilla/4.0 (compatible; MSIE 6.0; "
    "Windows NT 5.1; SV1) ; InfoPath.2; .NET CLR 3.0.04506.648; .NET CLR 2.0.50727; .NET CLR 3.0.4506.2152; "
    ".NET CLR 3.5.30729; WWTClient2; .NET4.0C; .NET4.0E)";

// Form fields stay in the instance until ClearPostVariables, so a reused instance sends earlier fields again.
// One instance belongs to one thread; only StopRequest may be called from another.
class TWinHttpX {
  public:
    // (sender, bytes done, total bytes; the total is 0 when the server sent no Content-Length)
    using ProgressEvent = std::function<void(TWinHttpX& sender, std::int64_t done, std::int64_t total)>;

    TWinHttpX();
    ~TWinHttpX();
    TWinHttpX(const TWinHttpX&) = delete;
    TWinHttpX& operator=(const TWinHttpX&) = delete;

    // Adds "http://" when the text has no scheme; anything but http and https is refused.
    // A new host or port drops the open connection.
    void SetURL(std::string_view url);
    const std::string& URL() const { return url_; }

    // Also forces the POST method when set.
    void SetMultipartPost(bool multipart);
    bool MultipartPost() const { return multipartPost_; }
    void SetRequestMethod(TWinHTTPRequestMethod method) { requestMethod_ = method; }
    TWinHTTPRequestMethod RequestMethod() const { return requestMethod_; }
    // Bodies larger than this go out in pieces of this size, one OnUploadProgress each; negative is ignored.
    void SetUploadBufferSize(int bytes);
    int UploadBufferSize() const { return uploadBufferSize_; }

    TWinHTTPProtocolVersion ProtocolVersion = TWinHTTPProtocolVersion::HTTPpv_1_1;
    // Milliseconds, from DefaultHttpTimeouts(); 0: the library's connect limit, and no stall limit.
    int ConnectTimeout = DefaultHttpTimeouts().connectMs;
    int StallTimeout = DefaultHttpTimeouts().stallMs;
    TWinHttpClientInternetOpenAccessType AccessType = TWinHttpClientInternetOpenAccessType::wHttpAt_NO_PROXY;
    TWinHTTPClientProxyParams ProxyParams;
    std::set<TWinHttpClientInternetOption> InternetOptions{
        TWinHttpClientInternetOption::wHttpIo_Keep_connection};
    std::string Accept{kDefaultAccept};
    // A reply larger than this as received, or once unpacked, raises EWinHttpClientException.
    std::int64_t MaxReplyBytes = kDefaultMaxReplyBytes;
    std::int64_t MaxUnpackedReplyBytes = kDefaultMaxUnpackedReplyBytes;

    // When set, the reply's text goes to it as it arrives, the compression undone, and ResultMs keeps only
    // what was left at the end; it must not throw. On the thread that runs the request.
    std::function<void(std::string_view text)> OnReplyText;
    // Fired on the thread that runs the request.
    ProgressEvent OnDownloadProgress;
    ProgressEvent OnUploadProgress;

    // Text field, sent as UTF-8.
    void AddMultipartVar(std::string_view field, std::string_view value);
    // File field with an empty file name.
    void AddMultipartVarA(std::string_view field, std::string_view bytes);
    // File field; only in multipart mode.
    void AddMultipartVarBin(std::string_view field, std::string_view fileName, std::string_view bytes);
    // File field with the file's bytes under its bare name; an unreadable file raises.
    void AddMultipartFormFile(std::string_view field, const std::string& path);
    // File field from bytes in memory, the name reduced to its last path component.
    void AddMultipartFormFile(std::string_view field, std::string_view fileName, std::string_view bytes);
    // Text field holding the bytes as Base64 with a CR after every 64 characters.
    void AddMultipartVar_B64(std::string_view field, std::string_view bytes);
    const std::vector<TVariable>& PostVariables() const { return postVariables_; }
    // Text and file fields alike.
    void ClearPostVariables();
    const std::vector<TBinaryVariable>& PostBinaryVariables() const { return postBinaryVariables_; }

    // Each runs one request and blocks until the reply is read; transport failures raise
    // EWinHttpClientException, an HTTP status of 300 or more does not (see errorCode). A POST is an agent
    // request: it never follows a redirect, which would re-post the login elsewhere, but raises
    // "the server redirects to <Location>" so the user can correct the URL.
    void Post(std::string_view url);
    // A multipart POST of a body made by the caller (see request_body.h), which stays alive during the
    // call; the fields are not used.
    void PostMultipartBody(std::string_view url, const RequestBody& body);
    void Get(std::string_view url);
    void Execute();
    void ExecuteUrl(std::string_view url);

    // Ends a running request from another thread; it raises EWinHttpClientException with Stopped() set.
    // With wait, returns once the request has ended (at once when called on the requesting thread).
    void StopRequest(bool wait);

    // A cancel flag of the caller's: while it is set, every request ends as StopRequest ends one, also one
    // that has not started yet, which StopRequest alone cannot reach.
    const std::atomic<bool>* StopFlag = nullptr;

    // The reply with compression undone, as bytes and as text lines. The lines are decoded on first use:
    // a download chunk is read as bytes only.
    const std::string& ResultMs() const { return responseStream_; }
    // The reply's bytes moved out: a large snapshot is not held twice. ResultMs and ResultSl are empty after.
    std::string TakeResultMs();
    const std::vector<std::string>& ResultSl() const;
    std::string ResponseText() const;
    const TWinHTTPResponseHeader& aResponseContentHeader() const { return responseHeader_; }
    // HTTP status and reason when the status was 300 or more; 0 and empty otherwise.
    int errorCode() const { return errorCode_; }
    const std::string& errorMessage() const { return errorMessage_; }
    // 1 while a request runs.
    int WorkingStatus() const { return workingStatus_.load(); }

    void Connect();
    void Disconnect();
    bool Connected() const { return curl_ != nullptr; }

  private:
    struct Callbacks;  // the libcurl callbacks, defined next to them

    void Run();
    // Nothing of an earlier reply is left.
    void ClearReply();
    // The URL, protocol, connection reuse, redirects, connect time-out and proxy of the request.
    void SetConnectionOptions(bool keepAlive, bool post);
    // The body goes out in one send from `body`, or read in pieces from `source`.
    void SetPostOptions(const RequestBody& source, const std::string& body, bool inPieces);
    // Nothing received yet, no failure, the stall watch started.
    void StartTransfer();
    // The failure of a request libcurl could not complete, named by the wait that ran out if one did;
    // libraryText is libcurl's own description.
    EWinHttpClientException TransferFailure(std::string libraryText, bool timedOut) const;
    bool Stopping() const;
    std::string ComposeBody() const;
    // Raises when the reply of an agent request is a redirect.
    void RefuseRedirect() const;
    void ReadReply();
    // A new reply body begins: nothing received, nothing unpacked.
    void StartReadingBody();
    EWinHttpClientException UnpackFailure(bool overLimit) const;

    std::string url_;
    std::string host_;
    long port_ = 80;
    bool multipartPost_ = false;
    TWinHTTPRequestMethod requestMethod_ = TWinHTTPRequestMethod::HTTPrm_Get;
    int uploadBufferSize_ = 32768;
    std::vector<TVariable> postVariables_;
    std::vector<TBinaryVariable> postBinaryVariables_;
    const RequestBody* preparedBody_ = nullptr;

    void* curl_ = nullptr;
    // Set once the connection of the running request stands, so a time-out names the right wait.
    bool connected_ = false;
    StallWatch stallWatch_;
    bool stalled_ = false;
    char curlError_[256] = {};

    // State of the running request, touched only by the requesting thread (and its callbacks).
    const RequestBody* uploadBody_ = nullptr;
    std::int64_t uploadPieceSize_ = 0;
    std::int64_t uploadPosition_ = 0;
    std::string rawHeader_;
    std::int64_t downloadTotal_ = 0;
    std::int64_t received_ = 0;
    std::optional<ReplyBodyUnpacker> unpacker_;
    std::exception_ptr callbackError_;

    std::string responseStream_;
    mutable std::optional<std::vector<std::string>> resultSl_;
    TWinHTTPResponseHeader responseHeader_;
    int errorCode_ = 0;
    std::string errorMessage_;

    std::atomic<int> workingStatus_{0};
    std::atomic<bool> stopRequested_{false};
    std::atomic<std::thread::id> requestThread_{};
};

// Puts the client in multipart mode and adds (or replaces in place) every field of the request.
void AddRequestFields(TWinHttpX& client, const AgentRequest& request);

}  // namespace pellwick
