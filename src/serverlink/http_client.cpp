// Runs the program's HTTP requests on one reused libcurl handle per client, so connections stay alive.
#include "serverlink/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

#include "common/files.h"
#include "common/text.h"
#include "common/text_files.h"

namespace pellwick {
namespace {

constexpr std::string_view kStoppedText = "The operation has been canceled";
// libcurl will not use an upload buffer outside these bounds; pieces are cut by the read callback anyway.
constexpr long kMinCurlUploadBuffer = long{16} * 1024;
constexpr long kMaxCurlUploadBuffer = long{2} * 1024 * 1024;

// curl_global_init must have finished before other libcurl calls. With call_once, a second thread
// arriving here waits until the first one is done.
void EnsureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURL* Handle(void* curl) {
    return static_cast<CURL*>(curl);
}

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

void AppendHeader(HeaderList& list, const std::string& line) {
    // curl_slist_append copies the line. On failure it returns null and leaves the old list alone,
    // which the unique_ptr still owns and frees.
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (grown == nullptr) {
        throw std::bad_alloc();
    }
    // The grown list keeps the old head (or is a new one when the list was empty).
    (void)list.release();
    list.reset(grown);
}

struct CrackedUrl {
    std::string url;
    std::string host;
    long port = 80;
};

CrackedUrl CrackUrl(std::string_view text) {
    EnsureCurlInitialised();
    CrackedUrl cracked;
    cracked.url =
        text.find("://") == std::string_view::npos ? "http://" + std::string(text) : std::string(text);
    std::unique_ptr<CURLU, void (*)(CURLU*)> parsed(curl_url(), curl_url_cleanup);
    if (!parsed) {
        throw std::bad_alloc();
    }
    // The flag lets libcurl parse schemes it does not support, so that the scheme check below can
    // refuse them with its own message.
    if (CURLUcode rc =
            curl_url_set(parsed.get(), CURLUPART_URL, cracked.url.c_str(), CURLU_NON_SUPPORT_SCHEME)) {
        throw EWinHttpClientException(std::string(curl_url_strerror(rc)) + " - URL:" + cracked.url);
    }
    auto part = [&](CURLUPart which, unsigned flags) {
        char* value = nullptr;
        std::string result;
        // libcurl allocates the text of a part, so it is copied and then released with curl_free.
        // A part that is missing comes back as an empty string.
        if (curl_url_get(parsed.get(), which, &value, flags) == CURLUE_OK && value != nullptr) {
            result = value;
        }
        curl_free(value);
        return result;
    };
    const std::string scheme = AsciiLowerCase(part(CURLUPART_SCHEME, 0));
    if (scheme != "http" && scheme != "https") {
        throw EWinHttpClientException("Invalid url '" + cracked.url +
                                      "' - only supports 'http' and 'https' schemes");
    }
    cracked.host = part(CURLUPART_HOST, 0);
    cracked.port = std::strtol(part(CURLUPART_PORT, CURLU_DEFAULT_PORT).c_str(), nullptr, 10);
    return cracked;
}

// Both separators count, so "docs\a.txt" and "docs/a.txt" give "a.txt". A path that ends in a
// separator gives an empty name.
std::string LastPathComponent(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "30 s", or "1500 ms" when not whole seconds.
std::string DurationText(int milliseconds) {
    return milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " s"
                                    : std::to_string(milliseconds) + " ms";
}

void SetProxyOptions(CURL* curl, TWinHttpClientInternetOpenAccessType accessType,
                     const TWinHTTPClientProxyParams& params) {
    switch (accessType) {
        case TWinHttpClientInternetOpenAccessType::wHttpAt_NO_PROXY:
            curl_easy_setopt(curl, CURLOPT_PROXY, "");
            break;
        case TWinHttpClientInternetOpenAccessType::wHttpAt_DEFAULT_PROXY:
            curl_easy_setopt(curl, CURLOPT_PROXY, nullptr);
            break;
        case TWinHttpClientInternetOpenAccessType::wHttpAt_NAMED_PROXY: {
            const std::string proxy = params.ProxyServer + ":" + std::to_string(params.ProxyPort);
            curl_easy_setopt(curl, CURLOPT_PROXY, proxy.c_str());
            curl_easy_setopt(curl, CURLOPT_NOPROXY, params.ProxyBypass.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, params.ProxyUserName.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, params.ProxyPassword.c_str());
            break;
        }
    }
}

// Our headers in the order of the standard header list; libcurl adds Host and Content-Length.
HeaderList RequestHeaders(const std::string& accept, bool keepAlive, bool post, bool multipart) {
    HeaderList headers;
    if (!Trim(accept).empty()) {
        AppendHeader(headers, "Accept: " + Trim(accept));
    }
    if (!keepAlive) {
        AppendHeader(headers, "Connection: close");
    }
    if (post) {
        AppendHeader(headers, "Content-Type: " +
                                  std::string(multipart ? kMultipartContentType : kUrlEncodedContentType));
    }
    // libcurl would otherwise announce large bodies with "Expect: 100-continue" and wait for the server.
    AppendHeader(headers, "Expect:");
    AppendHeader(headers, "User-Agent: " + std::string(kClientUserAgent));
    return headers;
}

}  // namespace

// libcurl calls these on the requesting thread while curl_easy_perform runs.
struct TWinHttpX::Callbacks {
    static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
        auto& client = *static_cast<TWinHttpX*>(self);
        if (client.Stopping()) {
            return 0;
        }
        client.received_ += static_cast<std::int64_t>(size * count);
        if (client.received_ > client.MaxReplyBytes) {
            client.callbackError_ = std::make_exception_ptr(EWinHttpClientException(
                "The reply is larger than the limit of " + std::to_string(client.MaxReplyBytes) +
                " bytes - URL:" + client.url_));
            return 0;
        }
        const ReplyBodyUnpacker::State unpacked = client.unpacker_->Add(std::string_view(data, size * count));
        if (unpacked != ReplyBodyUnpacker::State::Reading) {
            client.callbackError_ = std::make_exception_ptr(
                client.UnpackFailure(unpacked == ReplyBodyUnpacker::State::OverLimit));
            return 0;
        }
        if (client.OnDownloadProgress) {
            try {
                client.OnDownloadProgress(client, client.received_, client.downloadTotal_);
            } catch (...) {
                client.callbackError_ = std::current_exception();
                return 0;
            }
        }
        return size * count;
    }

    static std::size_t Header(char* data, std::size_t size, std::size_t count, void* self) {
        auto& client = *static_cast<TWinHttpX*>(self);
        const std::string_view line(data, size * count);
        // A redirect or an interim reply is followed by another status line; only the last block counts.
        if (line.starts_with("HTTP/")) {
            client.rawHeader_.clear();
            client.downloadTotal_ = 0;
            client.StartReadingBody();
        }
        client.rawHeader_.append(line);
        constexpr std::string_view kLength = "content-length:";
        if (line.size() > kLength.size() && AsciiLowerCase(line.substr(0, kLength.size())) == kLength) {
            client.downloadTotal_ =
                std::strtoll(std::string(line.substr(kLength.size())).c_str(), nullptr, 10);
        }
        return size * count;
    }

    // Supplies a body that goes out in pieces. A call never crosses the end of a piece, so one
    // piece may take several calls when libcurl's buffer is smaller.
    static std::size_t Read(char* buffer, std::size_t size, std::size_t count, void* self) {
        auto& client = *static_cast<TWinHttpX*>(self);
        if (client.Stopping() || client.uploadBody_ == nullptr) {
            return CURL_READFUNC_ABORT;
        }
        const std::int64_t total = client.uploadBody_->Size();
        const std::int64_t piece = client.uploadPieceSize_;
        // The end of the piece that holds the current position. With 250 bytes in pieces of 100,
        // position 100 gives 200, and position 200 gives 250 because the total caps it.
        const std::int64_t pieceEnd = std::min(total, (client.uploadPosition_ / piece + 1) * piece);
        const std::int64_t length =
            std::min(static_cast<std::int64_t>(size * count), pieceEnd - client.uploadPosition_);
        // At the end of the body pieceEnd equals the position, and returning 0 tells libcurl that
        // there is no more data.
        if (length <= 0) {
            return 0;
        }
        client.uploadBody_->CopyTo(client.uploadPosition_, buffer, static_cast<std::size_t>(length));
        client.uploadPosition_ += length;
        // Progress is reported once a piece is complete, not on every call. After a rewind through
        // Seek the reported position can start again from a lower value.
        if (client.uploadPosition_ == pieceEnd && client.OnUploadProgress) {
            try {
                client.OnUploadProgress(client, client.uploadPosition_, total);
            } catch (...) {
                client.callbackError_ = std::current_exception();
                return CURL_READFUNC_ABORT;
            }
        }
        return static_cast<std::size_t>(length);
    }

    // libcurl rewinds the body when it must send it again (a kept-alive connection the server had closed).
    static int Seek(void* self, curl_off_t offset, int origin) {
        auto& client = *static_cast<TWinHttpX*>(self);
        // Only absolute positions inside the body are accepted. The position just past the last
        // byte is allowed, and Read then reports the end.
        if (origin != SEEK_SET || client.uploadBody_ == nullptr || offset < 0 ||
            offset > static_cast<curl_off_t>(client.uploadBody_->Size())) {
            return CURL_SEEKFUNC_FAIL;
        }
        client.uploadPosition_ = offset;
        return CURL_SEEKFUNC_OK;
    }

    // libcurl calls this once the connection stands (new or reused), before the request goes out.
    static int ConnectionReady(void* self, char*, char*, int, int) {
        static_cast<TWinHttpX*>(self)->connected_ = true;
        return CURL_PREREQFUNC_OK;
    }

    // Called about once a second even while the server is silent, so a stop is noticed promptly.
    static int Progress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
        auto& client = *static_cast<TWinHttpX*>(self);
        if (client.Stopping()) {
            return 1;
        }
        if (client.connected_ && client.StallTimeout > 0) {
            client.stalled_ = client.stallWatch_.Stalled(std::chrono::steady_clock::now(),
                                                         static_cast<std::int64_t>(downloaded + uploaded));
        }
        return client.stalled_ ? 1 : 0;
    }
};

TWinHttpX::TWinHttpX() = default;

TWinHttpX::~TWinHttpX() {
    Disconnect();
}

void TWinHttpX::SetURL(std::string_view url) {
    if (url == url_) {
        return;
    }
    if (url.empty()) {
        url_.clear();
        host_.clear();
        port_ = 80;
        return;
    }
    // CrackUrl throws on a bad address before anything is assigned, so the client then keeps its
    // previous URL and connection.
    CrackedUrl cracked = CrackUrl(url);
    // A different path on the same host and port keeps the handle, and with it the open
    // connection.
    if (cracked.host != host_ || cracked.port != port_) {
        Disconnect();
    }
    url_ = std::move(cracked.url);
    host_ = std::move(cracked.host);
    port_ = cracked.port;
}

void TWinHttpX::SetMultipartPost(bool multipart) {
    // Switching multipart on also forces POST, but switching it off leaves the method as it was.
    multipartPost_ = multipart;
    if (multipart) {
        requestMethod_ = TWinHTTPRequestMethod::HTTPrm_Post;
    }
}

void TWinHttpX::SetUploadBufferSize(int bytes) {
    // Negative sizes are ignored. 0 is stored, and Run then refuses to send a POST, since no body
    // fits in one piece of that size.
    if (bytes >= 0) {
        uploadBufferSize_ = bytes;
    }
}

void TWinHttpX::AddMultipartVar(std::string_view field, std::string_view value) {
    SetVariable(postVariables_, field, value);
}

void TWinHttpX::AddMultipartVarA(std::string_view field, std::string_view bytes) {
    AddMultipartVarBin(field, "", bytes);
}

void TWinHttpX::AddMultipartVarBin(std::string_view field, std::string_view fileName,
                                   std::string_view bytes) {
    // Only multipart bodies can carry file fields; the URL-encoded body is made from the text
    // fields alone. The mode must therefore be set before a binary field is added.
    if (!multipartPost_) {
        throw EWinHttpClientException("TWinHttpX not in multipart mode");
    }
    SetBinaryVariable(postBinaryVariables_, field, fileName, bytes);
}

void TWinHttpX::AddMultipartFormFile(std::string_view field, const std::string& path) {
    std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) {
        throw EWinHttpClientException("Cannot open file \"" + path + "\"");
    }
    // Only the bare file name goes to the server, not the local folder.
    AddMultipartVarBin(field, LastPathComponent(path), *bytes);
}

void TWinHttpX::AddMultipartFormFile(std::string_view field, std::string_view fileName,
                                     std::string_view bytes) {
    AddMultipartVarBin(field, LastPathComponent(fileName), bytes);
}

void TWinHttpX::ClearPostVariables() {
    postVariables_.clear();
    postBinaryVariables_.clear();
}

void TWinHttpX::AddMultipartVar_B64(std::string_view field, std::string_view bytes) {
    // The encoded value is an ordinary text field, so unlike the binary calls this one does not
    // need multipart mode.
    AddMultipartVar(field, EncodeBase64Lines(bytes));
}

void TWinHttpX::Post(std::string_view url) {
    SetURL(url);
    requestMethod_ = TWinHTTPRequestMethod::HTTPrm_Post;
    Run();
}

void TWinHttpX::PostMultipartBody(std::string_view url, const RequestBody& body) {
    SetURL(url);
    SetMultipartPost(true);
    // Only the address is kept, so the body must live until this call returns. It is set after
    // SetURL, which may throw, so that a refused URL leaves no pointer behind for a later request.
    preparedBody_ = &body;
    Run();
}

void TWinHttpX::Get(std::string_view url) {
    SetURL(url);
    requestMethod_ = TWinHTTPRequestMethod::HTTPrm_Get;
    Run();
}

void TWinHttpX::Execute() {
    // Outside multipart mode the method stays whatever the last call made it.
    if (multipartPost_) {
        requestMethod_ = TWinHTTPRequestMethod::HTTPrm_Post;
    }
    Run();
}

void TWinHttpX::ExecuteUrl(std::string_view url) {
    SetURL(url);
    Execute();
}

bool TWinHttpX::Stopping() const {
    // Two sources count as a stop: this client's own request, which Run clears at its start, and
    // the flag supplied from outside, which the client only reads.
    return stopRequested_.load() || (StopFlag != nullptr && StopFlag->load());
}

void TWinHttpX::StopRequest(bool wait) {
    stopRequested_.store(true);
    // Waiting on the requesting thread, for example from a progress handler, would never end,
    // because Run could not go on to finish the request.
    if (!wait || requestThread_.load() == std::this_thread::get_id()) {
        return;
    }
    // The wait ends when the guard in Run stores 0 and notifies, which happens on success and on
    // an exception alike.
    while (workingStatus_.load() == 1) {
        workingStatus_.wait(1);
    }
}

const std::vector<std::string>& TWinHttpX::ResultSl() const {
    // No value means the reply has not been decoded yet; an empty list means there is no complete
    // reply. The decoded lines are kept, so later calls return the same list.
    if (!resultSl_) {
        resultSl_ = DecodeReplyLines(responseStream_, responseHeader_.ContentType());
    }
    return *resultSl_;
}

std::string TWinHttpX::TakeResultMs() {
    resultSl_.emplace();
    return std::exchange(responseStream_, std::string());
}

std::string TWinHttpX::ResponseText() const {
    return JoinLines(ResultSl());
}

void TWinHttpX::Connect() {
    if (curl_ != nullptr) {
        return;
    }
    EnsureCurlInitialised();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        throw EWinHttpClientException("Could not open an HTTP session - URL:" + url_);
    }
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError_);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // One cached connection: a new host or port replaces it, as the client only ever talks to one server.
    curl_easy_setopt(curl, CURLOPT_MAXCONNECTS, 1L);
    // The agent labels its own compression "gzip" although it is not; the body is unpacked by us.
    curl_easy_setopt(curl, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    if (!InternetOptions.contains(TWinHttpClientInternetOption::wHttpIo_No_cookies)) {
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Callbacks::Write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Callbacks::Header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Callbacks::Read);
    curl_easy_setopt(curl, CURLOPT_READDATA, this);
    curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, &Callbacks::Seek);
    curl_easy_setopt(curl, CURLOPT_SEEKDATA, this);
    curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, &Callbacks::ConnectionReady);
    curl_easy_setopt(curl, CURLOPT_PREREQDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Callbacks::Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_ = curl;
}

void TWinHttpX::Disconnect() {
    // May be called at any time between requests and more than once. The next Run opens a fresh
    // handle through Connect.
    if (curl_ != nullptr) {
        curl_easy_cleanup(Handle(curl_));
        curl_ = nullptr;
    }
}

std::string TWinHttpX::ComposeBody() const {
    // Multipart mode stays on until it is switched off, so a Get on such a client is refused here
    // instead of silently dropping the fields.
    if (requestMethod_ != TWinHTTPRequestMethod::HTTPrm_Post) {
        if (multipartPost_) {
            throw EWinHttpClientException("RequestMethod must be POST in MultipartPost");
        }
        return {};
    }
    if (multipartPost_) {
        if (postVariables_.empty() && postBinaryVariables_.empty()) {
            throw EWinHttpClientException("multipart error: no variables to post");
        }
        return ComposeMultipartBody(postVariables_, postBinaryVariables_);
    }
    return ComposeUrlEncodedBody(postVariables_);
}

void TWinHttpX::Run() {
    // Taken first, so a body prepared for a request that fails early is never sent by a later one.
    const RequestBody* prepared = std::exchange(preparedBody_, nullptr);
    if (url_.empty()) {
        throw EWinHttpClientException("Empty URL");
    }
    stopRequested_.store(false);
    if (StopFlag != nullptr && StopFlag->load()) {
        throw EWinHttpClientException(std::string(kStoppedText) + " - URL:" + url_, true);
    }
    requestThread_.store(std::this_thread::get_id());
    workingStatus_.store(1);
    struct EndOfRequest {
        TWinHttpX& client;
        ~EndOfRequest() {
            client.uploadBody_ = nullptr;
            client.requestThread_.store(std::thread::id());
            client.workingStatus_.store(0);
            client.workingStatus_.notify_all();
        }
    } endOfRequest{*this};
    ClearReply();

    const bool post = requestMethod_ == TWinHTTPRequestMethod::HTTPrm_Post;
    std::string body = prepared != nullptr ? std::string() : ComposeBody();
    // A POST never goes out empty: the server would otherwise wait for a body that is not coming.
    if (post && prepared == nullptr && body.empty()) {
        body = " ";
    }
    const std::int64_t bodySize =
        prepared != nullptr ? prepared->Size() : static_cast<std::int64_t>(body.size());
    const bool inPieces = bodySize > uploadBufferSize_;
    if (post && inPieces && uploadBufferSize_ == 0) {
        Disconnect();
        throw EWinHttpClientException("Invalid HTTP Request: Length is 0");
    }
    // A body of one piece goes out in one send with the header, so a prepared one is made in full here.
    if (prepared != nullptr && !inPieces) {
        body.resize(static_cast<std::size_t>(bodySize));
        prepared->CopyTo(0, body.data(), body.size());
    }
    const StringBody composed(body);

    Connect();
    CURL* curl = Handle(curl_);
    const bool keepAlive = InternetOptions.contains(TWinHttpClientInternetOption::wHttpIo_Keep_connection);
    SetConnectionOptions(keepAlive, post);
    const HeaderList headers = RequestHeaders(Accept, keepAlive, post, multipartPost_);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
    if (post) {
        SetPostOptions(prepared != nullptr ? *prepared : composed, body, inPieces);
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    StartTransfer();
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);

    if (callbackError_ || rc != CURLE_OK) {
        // What was unpacked of a reply given up on is not kept until the next request.
        unpacker_.reset();
    }
    if (callbackError_) {
        Disconnect();
        std::rethrow_exception(std::exchange(callbackError_, nullptr));
    }
    if (rc != CURLE_OK) {
        Disconnect();
        throw TransferFailure(curlError_[0] != '\0' ? curlError_ : curl_easy_strerror(rc),
                              rc == CURLE_OPERATION_TIMEDOUT);
    }
    if (post) {
        RefuseRedirect();
    }
    ReadReply();
}

void TWinHttpX::ClearReply() {
    responseStream_.clear();
    // No lines until a reply was read in full, whatever part of one arrived.
    resultSl_.emplace();
    responseHeader_ = {};
    errorCode_ = 0;
    errorMessage_.clear();
}

void TWinHttpX::SetConnectionOptions(bool keepAlive, bool post) {
    CURL* curl = Handle(curl_);
    curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION,
                     ProtocolVersion == TWinHTTPProtocolVersion::HTTPpv_1_0 ? CURL_HTTP_VERSION_1_0
                                                                            : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, keepAlive ? 0L : 1L);
    const bool followRedirects =
        !post && !InternetOptions.contains(TWinHttpClientInternetOption::wHttpIo_No_auto_redirect);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(ConnectTimeout, 0)));
    SetProxyOptions(curl, AccessType, ProxyParams);
}

void TWinHttpX::SetPostOptions(const RequestBody& source, const std::string& body, bool inPieces) {
    CURL* curl = Handle(curl_);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(source.Size()));
    if (inPieces) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(
            curl, CURLOPT_UPLOAD_BUFFERSIZE,
            std::clamp(static_cast<long>(uploadBufferSize_), kMinCurlUploadBuffer, kMaxCurlUploadBuffer));
        uploadBody_ = &source;
        uploadPieceSize_ = uploadBufferSize_;
        uploadPosition_ = 0;
    } else {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    }
}

void TWinHttpX::StartTransfer() {
    rawHeader_.clear();
    downloadTotal_ = 0;
    StartReadingBody();
    callbackError_ = nullptr;
    curlError_[0] = '\0';
    connected_ = false;
    stalled_ = false;
    stallWatch_ = StallWatch(std::chrono::milliseconds(StallTimeout));
}

EWinHttpClientException TWinHttpX::TransferFailure(std::string libraryText, bool timedOut) const {
    if (Stopping()) {
        return EWinHttpClientException(std::string(kStoppedText) + " - URL:" + url_, true);
    }
    if (stalled_) {
        return EWinHttpClientException(
            "Stall time-out: less than a byte a second came from or went to the server for " +
            DurationText(StallTimeout) + " - URL:" + url_);
    }
    if (timedOut && !connected_) {
        // Without a limit of ours, libcurl's own applies: 300 s.
        return EWinHttpClientException("Connect time-out: the server did not accept the connection within " +
                                       DurationText(ConnectTimeout > 0 ? ConnectTimeout : 300000) +
                                       " - URL:" + url_);
    }
    while (!libraryText.empty() && (libraryText.back() == '\r' || libraryText.back() == '\n')) {
        libraryText.pop_back();
    }
    return EWinHttpClientException(libraryText + " - URL:" + url_);
}

void TWinHttpX::StartReadingBody() {
    received_ = 0;
    unpacker_.emplace(static_cast<std::size_t>(std::max<std::int64_t>(0, MaxUnpackedReplyBytes)));
    if (OnReplyText) {
        unpacker_->SetDrain([this](std::string& text) {
            OnReplyText(text);
            text.clear();
        });
    }
}

EWinHttpClientException TWinHttpX::UnpackFailure(bool overLimit) const {
    if (overLimit) {
        return EWinHttpClientException("The unpacked reply is larger than the limit of " +
                                       std::to_string(MaxUnpackedReplyBytes) + " bytes - URL:" + url_);
    }
    return EWinHttpClientException("Invalid compressed reply - URL:" + url_);
}

void TWinHttpX::RefuseRedirect() const {
    long status = 0;
    char* location = nullptr;
    curl_easy_getinfo(Handle(curl_), CURLINFO_RESPONSE_CODE, &status);
    // With following switched off, libcurl still reports where a redirect would lead. The text
    // belongs to the handle and is null when the reply names no target; such a reply goes on to
    // ReadReply.
    if (status >= 300 && status < 400 &&
        curl_easy_getinfo(Handle(curl_), CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
        location != nullptr) {
        throw EWinHttpClientException("the server redirects to " + std::string(location) + " - URL:" + url_);
    }
}

void TWinHttpX::ReadReply() {
    responseHeader_ = ParseResponseHeader(rawHeader_);
    if (responseHeader_.StatusCode >= 300) {
        errorCode_ = responseHeader_.StatusCode;
        errorMessage_ = responseHeader_.StatusText;
    }
    InflateResult unpacked = unpacker_->Finish();
    unpacker_.reset();
    if (!unpacked.data) {
        throw UnpackFailure(unpacked.overLimit);
    }
    responseStream_ = std::move(*unpacked.data);
    resultSl_.reset();
}

void AddRequestFields(TWinHttpX& client, const AgentRequest& request) {
    client.SetMultipartPost(true);
    for (const FormField& field : request) {
        client.AddMultipartVar(field.name, field.value);
    }
}

}  // namespace pellwick
