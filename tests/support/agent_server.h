// Real web servers on loopback for agent tests: php's built-in server, nginx + php-fpm or Apache + mod_php,
// and an FTP server.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace pellwick::testing {

// A started program, ended (SIGTERM, then SIGKILL after a bounded wait) and reaped by the destructor.
class ChildProcess {
  public:
    // Output and errors go to logFile; the program runs in workingFolder. A fileSizeLimit above 0 caps the
    // size of every file it writes (RLIMIT_FSIZE): writes past it fail instead of ending the program. A user
    // name makes it run as that user (the tests must run as root then). keepRootAccess: a program started by
    // root keeps root's access to files after it switches to another user, as a server that refuses to serve
    // as root does.
    ChildProcess(const std::vector<std::string>& arguments, const std::string& workingFolder,
                 const std::string& logFile, std::int64_t fileSizeLimit = 0, const std::string& user = {},
                 bool keepRootAccess = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Running();
    void Stop();

  private:
    pid_t pid_ = -1;
};

enum class WebServerKind { PhpBuiltIn, NginxPhpFpm, ApacheModPhp };
std::string WebServerName(WebServerKind kind);

// A loopback port that was free a moment ago.
int FreeLoopbackPort();

// How a host may have set up PHP.
struct PhpHost {
    // Settings PHP starts with; under php-fpm and mod_php a script cannot change them (php_admin_value).
    std::vector<std::pair<std::string, std::string>> settings;
    // The largest file the PHP processes may write, in bytes; 0: no limit.
    std::int64_t fileSizeLimit = 0;
    // The user the PHP processes run as, e.g. "nobody", so that file permissions hold for PHP (root ignores
    // them); the server's folders are then opened to every user. Empty: the user of the tests.
    std::string user = {};
};

// A web root in a temporary folder holding the given script as pellwick_<code>.php, served on 127.0.0.1.
// PHP runs with date.timezone UTC and memory_limit 256M, as on a typical host. The constructor throws
// std::runtime_error when the server does not answer.
class AgentServer {
  public:
    AgentServer(WebServerKind kind, std::string_view scriptText, std::string_view securityCode = "482915736");
    AgentServer(WebServerKind kind, std::string_view scriptText, const PhpHost& host);
    ~AgentServer();
    AgentServer(const AgentServer&) = delete;
    AgentServer& operator=(const AgentServer&) = delete;

    // The folder that holds the web root (and nothing the server serves); ends in "/".
    const std::string& BaseFolder() const { return folder_.Path(); }
    // The agent's folder, "<base>www/"; ends in "/".
    const std::string& WebRoot() const { return webRoot_; }
    const std::string& Url() const { return url_; }
    // The raw reply to a GET of a path on the server ("/a/b.txt"), as a browser would send it.
    std::string Get(std::string_view path) const;
    // The raw reply to raw request bytes.
    std::string Exchange(std::string_view request) const;
    // The same from another loopback address of this machine ("127.0.0.2"); empty when it cannot be bound.
    std::string ExchangeFrom(const char* fromAddress, std::string_view request) const;
    // The server's own log files, for failure messages.
    std::string Logs() const;
    // Ends the server processes: requests are refused until Restart.
    void Stop();
    // Serves the same web root on the same port again; throws std::runtime_error when it does not answer.
    void Restart();

    // While held, every request waits (up to 30 s) before the agent runs, until released.
    void HoldReplies(bool hold);
    // The next `requests` requests (1 or more) are answered, and every one after them waits as with
    // HoldReplies(true).
    void HoldRepliesAfter(int requests);
    // True once a request has reached the hold since HoldReplies(true) or HoldRepliesAfter.
    bool WaitUntilHeld(std::chrono::milliseconds limit) const;

  private:
    void Start(int port);
    AgentServer(WebServerKind kind, std::string_view scriptText, const PhpHost& host,
                std::string_view securityCode);
    void StartPhpBuiltIn(int port, const PhpHost& host);
    void StartNginxPhpFpm(int port, const PhpHost& host);
    void StartApacheModPhp(int port, const PhpHost& host);
    // False when a server process ended before the agent answered.
    bool WaitUntilAnswering(int port);
    void StopProcesses();

    TempFolder folder_;
    WebServerKind kind_;
    PhpHost host_;
    std::string webRoot_;
    std::string scriptName_;
    std::string url_;
    int port_ = 0;
    std::vector<std::string> logFiles_;
    std::vector<std::unique_ptr<ChildProcess>> processes_;
};

// pyftpdlib on 127.0.0.1 with one user who may write below root.
class FtpServer {
  public:
    FtpServer(const std::string& root, const std::string& user, const std::string& password);
    int Port() const { return port_; }

  private:
    TempFolder logFolder_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace pellwick::testing
