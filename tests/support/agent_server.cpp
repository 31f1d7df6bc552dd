// Starting and stopping php -S, nginx + php-fpm, Apache + mod_php and pyftpdlib for the agent tests.
#include "support/agent_server.h"
#include "common/files.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <glob.h>
#include <grp.h>
#include <linux/securebits.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace pellwick::testing {
namespace {

using namespace std::chrono_literals;

// The bound counts tries, not time: a try whose connection is accepted but not answered also
// spends the 2 s receive timeout in HttpExchange.
constexpr int kStartAttempts = 200;  // 100 ms apart: 20 s for a slow CI machine
constexpr auto kStartPause = 100ms;
// AgentServer's constructor and FtpServer both take a new port for each of these tries.
constexpr int kPortAttempts = 3;

// Replaces what the file held. An empty text still creates the file, which is how HoldReplies sets
// its flag.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// An unreadable file counts as empty: failure messages are built from logs that a server may not
// have created yet.
std::string ReadText(const std::string& path) {
    return ReadWholeFile(path).value_or(std::string());
}

// glob sorts its matches, so the last one is taken: of php-fpm8.1 and php-fpm8.2 it is php-fpm8.2.
// The order is that of text, not of version numbers. A path without wildcards works too and is
// then just a check that the file exists.
std::string FindProgram(const std::string& pattern) {
    glob_t found{};
    std::string program;
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
        program = found.gl_pathv[found.gl_pathc - 1];
    }
    // The path was copied into program above, because this frees the strings that found points to.
    globfree(&found);
    if (program.empty()) {
        throw std::runtime_error("not installed: " + pattern + " (scripts/install-deps.sh installs it)");
    }
    return program;
}

// Sends the request and reads until the server closes; the reply's bytes, empty when nothing answered.
// From `fromAddress` (a loopback address such as "127.0.0.2") when given, so the server sees another client.
std::string HttpExchange(int port, std::string_view request, const char* fromAddress = nullptr) {
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    if (socketFd < 0) {
        return {};
    }
    if (fromAddress != nullptr) {
        sockaddr_in source{};
        source.sin_family = AF_INET;
        // The source port stays 0 from the initialisation, so the system picks one and only the
        // address is fixed.
        if (inet_pton(AF_INET, fromAddress, &source.sin_addr) != 1 ||
            bind(socketFd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0) {
            close(socketFd);
            return {};
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Bounds each recv, so a server that accepts but stays silent cannot block the test. A request
    // kept waiting by HoldReplies comes back empty after 2 s, and a reply that pauses longer than
    // that is returned as far as it got.
    timeval timeout{2, 0};
    setsockopt(socketFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    std::string reply;
    if (connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        // MSG_NOSIGNAL turns a connection the server has already closed into a failed send;
        // without it SIGPIPE would end the test program.
        if (send(socketFd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            ssize_t got = 0;
            // 0 means the server closed the connection, a negative value an error or the timeout;
            // both end the reply.
            while ((got = recv(socketFd, buffer, sizeof buffer, 0)) > 0) {
                reply.append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    close(socketFd);
    return reply;
}

// HTTP/1.0 without keep-alive makes the server close the connection after its reply, and that
// close is how HttpExchange knows the reply is complete.
std::string HttpGet(int port, std::string_view path) {
    return HttpExchange(port, "GET " + std::string(path) + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

// The settings every server starts PHP with, then the host's own.
std::vector<std::pair<std::string, std::string>> PhpSettings(const PhpHost& host) {
    std::vector<std::pair<std::string, std::string>> settings{{"date.timezone", "UTC"},
                                                              {"memory_limit", "256M"}};
    // A host's own value replaces the default: php-fpm keeps the first of two values of one setting.
    for (const auto& [name, value] : host.settings) {
        // A lambda cannot capture a structured binding before C++20, so the name gets a plain
        // reference first.
        const std::string& key = name;
        const auto same = std::find_if(settings.begin(), settings.end(),
                                       [&key](const auto& setting) { return setting.first == key; });
        // With a host that sets memory_limit to 64M and post_max_size to 3M, the first overwrites
        // 256M in place and the second is appended, giving three entries with UTC. If the host
        // names a setting twice, the later value wins.
        if (same != settings.end()) {
            same->second = value;
        } else {
            settings.emplace_back(name, value);
        }
    }
    return settings;
}

// Sends nothing and reads nothing: an accepted connection is enough to show that the FTP server
// listens.
bool PortAccepts(int port) {
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool accepted = connect(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(socketFd);
    return accepted;
}

// The name of the user's primary group, for the servers' user and group settings.
std::string PrimaryGroupOf(const std::string& user) {
    const passwd* account = getpwnam(user.c_str());
    const group* primary = account == nullptr ? nullptr : getgrgid(account->pw_gid);
    // Covers both an unknown user and a user whose primary group has no entry.
    if (primary == nullptr) {
        throw std::runtime_error("no user " + user);
    }
    return primary->gr_name;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::string& workingFolder,
                           const std::string& logFile, std::int64_t fileSizeLimit, const std::string& user,
                           bool keepRootAccess) {
    // Looked up before the fork, so an unknown name reaches the caller as an exception and not as
    // a child that ends at once.
    const passwd* account = user.empty() ? nullptr : getpwnam(user.c_str());
    if (!user.empty() && account == nullptr) {
        throw std::runtime_error("no user " + user);
    }
    // The ids are copied because getpwnam's result lives in storage that a later lookup may
    // overwrite. The 0 for an empty user is not applied: the child switches only when a user is
    // named.
    const uid_t uid = account == nullptr ? 0 : account->pw_uid;
    const gid_t gid = account == nullptr ? 0 : account->pw_gid;
    // The pointers refer to the caller's strings, which outlive the fork; execv needs the list to
    // end with a null pointer.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // Opened before the switch of user, so the child can write to a log that its user could not
    // open. O_APPEND keeps the output of earlier starts when a server is retried or restarted.
    // O_CLOEXEC closes this descriptor at exec, while the copies made by dup2 stay open.
    const int logFd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (logFd < 0) {
        throw std::runtime_error("cannot open " + logFile);
    }
    pid_ = fork();
    if (pid_ == 0) {
        // Its own process group, so Stop reaches the workers a server starts.
        setpgid(0, 0);
        dup2(logFd, STDOUT_FILENO);
        dup2(logFd, STDERR_FILENO);
        // The program gets an empty input, so it cannot wait for or consume what is typed at the
        // tests' terminal.
        const int nullFd = open("/dev/null", O_RDONLY);
        dup2(nullFd, STDIN_FILENO);
        if (fileSizeLimit > 0) {
            // An ignored signal stays ignored across exec, so a write past the limit fails with EFBIG.
            signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limit are the same. Limits are inherited across fork and exec, so the
            // workers a server starts are bound by it as well.
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                // _exit and not exit: the child holds a copy of the test program and must not run
                // its exit handlers or flush its buffered output a second time.
                _exit(126);
            }
        }
        // With this bit root's capabilities survive a switch to another user: the workers reach every file
        // root reaches, as nginx and php-fpm do when they run as root.
        if (keepRootAccess && geteuid() == 0 && prctl(PR_SET_SECUREBITS, SECBIT_NO_SETUID_FIXUP) != 0) {
            dprintf(STDERR_FILENO,
                    "cannot keep root's access to files across the switch of user (CAP_SETPCAP)\n");
            _exit(125);
        }
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups. setgroups drops the supplementary groups inherited from root, which would
        // otherwise still grant access.
        if (!user.empty() && (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)) {
            _exit(125);
        }
        // This happens after the switch, so the user named must be able to enter the folder. execv
        // does not search PATH, so arguments[0] has to be a path.
        if (chdir(workingFolder.c_str()) == 0) {
            execv(argv[0], argv.data());
        }
        // Reached only when chdir or execv failed. The constructor in the parent has no notice of
        // it; Running then finds the process ended.
        _exit(127);
    }
    close(logFd);
    if (pid_ < 0) {
        throw std::runtime_error("fork failed for " + arguments[0]);
    }
    // Parent and child both set the group, because either may run first and Stop must find the
    // group in place. When the child has already reached exec this call fails, which does no harm
    // since the child has set the group itself.
    setpgid(pid_, pid_);
}

ChildProcess::~ChildProcess() {
    Stop();
}

bool ChildProcess::Running() {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    // waitpid gives 0 while the program runs. Once it has ended, this call reaps it and the system
    // may reuse its id, so pid_ is cleared and a later Stop sends no signal to a stranger.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void ChildProcess::Stop() {
    if (pid_ <= 0) {
        return;
    }
    // Cleared first, so a second Stop, such as the destructor's after an explicit one, returns at
    // once.
    const pid_t pid = pid_;
    pid_ = -1;
    // A negative id addresses the whole process group, which has the id of its first process.
    kill(-pid, SIGTERM);
    int status = 0;
    bool ended = false;
    // 50 tries 100 ms apart give the program about 5 s to end by itself.
    for (int attempt = 0; attempt < 50 && !ended; ++attempt) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) {
            std::this_thread::sleep_for(100ms);
        }
    }
    // Whatever is left of the group (workers of a server) goes too.
    kill(-pid, SIGKILL);
    // Waits only for a child that has not been reaped yet; after SIGKILL the wait is short.
    if (!ended) {
        waitpid(pid, &status, 0);
    }
}

std::string WebServerName(WebServerKind kind) {
    switch (kind) {
        case WebServerKind::PhpBuiltIn:
            return "PhpBuiltIn";
        case WebServerKind::NginxPhpFpm:
            return "NginxPhpFpm";
        case WebServerKind::ApacheModPhp:
            return "ApacheModPhp";
    }
    // There is no default case above, so a compiler can warn when a new kind is left out.
    return "unknown";
}

// Binding to port 0 makes the system choose a free port, and getsockname tells which one.
int FreeLoopbackPort() {
    const int socketFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = 0;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(socketFd);
        throw std::runtime_error("no free loopback port");
    }
    // From here on the port is free for anyone, so a caller must expect that its server fails to
    // bind it; the constructors below then try again with another port.
    close(socketFd);
    return ntohs(address.sin_port);
}

AgentServer::AgentServer(WebServerKind kind, std::string_view scriptText, std::string_view securityCode)
    : AgentServer(kind, scriptText, PhpHost{}, securityCode) {}

// The same code as the header's default argument and the one AgentProjectFile writes, so project
// files and the script's name agree.
AgentServer::AgentServer(WebServerKind kind, std::string_view scriptText, const PhpHost& host)
    : AgentServer(kind, scriptText, host, "482915736") {}

// The other two constructors end up here. Members are initialised in the order the class declares
// them, so folder_ must stay declared before webRoot_. It must also stay before processes_:
// members are destroyed in reverse, and the programs should end before their folder goes, also
// when this constructor throws and the destructor does not run.
AgentServer::AgentServer(WebServerKind kind, std::string_view scriptText, const PhpHost& host,
                         std::string_view securityCode)
    : kind_(kind),
      host_(host),
      webRoot_(folder_.Path() + "www/"),
      scriptName_("pellwick_" + std::string(securityCode) + ".php") {
    std::filesystem::create_directories(webRoot_);
    std::filesystem::create_directories(folder_.Path() + "server");
    // The named user has to pass through this folder to reach the web root and the prepended
    // script.
    if (!host_.user.empty()) {
        std::filesystem::permissions(folder_.Path(), std::filesystem::perms(0755));
    }
    WriteText(webRoot_ + scriptName_, std::string(scriptText));
    // Runs before the agent: a request waits while the hold file exists, bounded at 600 x 50 ms. While the
    // pass file counts requests down, they go through, and the last one sets the hold.
    const std::string server = folder_.Path() + "server/";
    // The flag files lie outside the web root, so requests cannot fetch them. With 2 in the pass
    // file, the first request writes 1 and goes on, the second removes the file, sets the hold and
    // goes on, and the third waits. A waiting request leaves the held file behind as a sign for
    // WaitUntilHeld.
    WriteText(server + "hold.php", "<?php\n$dir = '" + server + "';\n" + R"(if (file_exists($dir . 'pass')) {
    $left = (int) file_get_contents($dir . 'pass') - 1;
    if ($left > 0) {
        file_put_contents($dir . 'pass', (string) $left);
    } else {
        unlink($dir . 'pass');
        touch($dir . 'hold');
    }
} elseif (file_exists($dir . 'hold')) {
    touch($dir . 'held');
    for ($i = 0; $i < 600 && file_exists($dir . 'hold'); $i++) {
        usleep(50000);
    }
}
)");
    // Added to the server's own copy of the host, so each kind of server gets it through
    // PhpSettings, also after Restart. Coming last, it replaces a value the host gave for the same
    // setting.
    host_.settings.emplace_back("auto_prepend_file", server + "hold.php");
    // Another program may take the free port before the server binds it; the server then ends at once.
    for (int attempt = 1;; ++attempt) {
        const int port = FreeLoopbackPort();
        port_ = port;
        url_ = "http://127.0.0.1:" + std::to_string(port) + "/" + scriptName_;
        Start(port);
        // False means that a process ended, most likely for want of the port, and is worth another
        // try. A server that runs but stays silent makes the call throw instead.
        if (WaitUntilAnswering(port)) {
            return;
        }
        // The logs are read before StopProcesses, which forgets the list of log files.
        if (attempt == kPortAttempts) {
            throw std::runtime_error("the web server ended at start\n" + Logs());
        }
        StopProcesses();
    }
}

AgentServer::~AgentServer() {
    StopProcesses();
}

// Adds to the lists of processes and logs without emptying them, so a repeated start needs
// StopProcesses first.
void AgentServer::Start(int port) {
    switch (kind_) {
        case WebServerKind::PhpBuiltIn:
            StartPhpBuiltIn(port, host_);
            break;
        case WebServerKind::NginxPhpFpm:
            StartNginxPhpFpm(port, host_);
            break;
        case WebServerKind::ApacheModPhp:
            StartApacheModPhp(port, host_);
            break;
    }
}

// Works through the files that hold.php looks at on each request. A leftover pass file goes first,
// since it would let requests through and later set the hold again. The held file goes before the
// hold is set, so that WaitUntilHeld reports a request of this hold and not of an earlier one. On
// release, waiting requests notice within about 50 ms.
void AgentServer::HoldReplies(bool hold) {
    const std::string server = folder_.Path() + "server/";
    std::filesystem::remove(server + "pass");
    std::filesystem::remove(server + "held");
    if (hold) {
        WriteText(server + "hold", "");
    } else {
        std::filesystem::remove(server + "hold");
    }
}

void AgentServer::HoldRepliesAfter(int requests) {
    // Starts from a clean state, without hold or held file. With 1 request, that request passes
    // and sets the hold, and the next one waits.
    HoldReplies(false);
    WriteText(folder_.Path() + "server/pass", std::to_string(requests));
}

bool AgentServer::WaitUntilHeld(std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The file is looked for before the time is checked, so even a limit of 0 looks once.
    while (!std::filesystem::exists(folder_.Path() + "server/held")) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Keeps port_ and the files on disk for Restart. Logs() is empty afterwards, because the list of
// log files is cleared too.
void AgentServer::Stop() {
    StopProcesses();
}

// Stays on the old port, since tests may already have used Url(); unlike the constructor it has no
// second port to try. The configuration is written anew from host_.
void AgentServer::Restart() {
    StopProcesses();
    Start(port_);
    if (!WaitUntilAnswering(port_)) {
        throw std::runtime_error("the web server did not answer after its restart\n" + Logs());
    }
}

void AgentServer::StopProcesses() {
    // Last started, first stopped: nginx ends before the php-fpm it passes requests to.
    for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
        (*it)->Stop();
    }
    processes_.clear();
    logFiles_.clear();
}

std::string AgentServer::Get(std::string_view path) const {
    return HttpGet(port_, path);
}

std::string AgentServer::Exchange(std::string_view request) const {
    return HttpExchange(port_, request);
}

std::string AgentServer::ExchangeFrom(const char* fromAddress, std::string_view request) const {
    return HttpExchange(port_, request, fromAddress);
}

std::string AgentServer::Logs() const {
    std::string logs;
    for (const std::string& file : logFiles_) {
        logs += "--- " + file + "\n" + ReadText(file) + "\n";
    }
    return logs;
}

void AgentServer::StartPhpBuiltIn(int port, const PhpHost& host) {
    const std::string log = folder_.Path() + "server/php.log";
    logFiles_.push_back(log);
    std::vector<std::string> arguments{FindProgram("/usr/bin/php")};
    // Values given with -d are in place when PHP starts, so settings it reads just once then, such
    // as disable_functions, take effect.
    for (const auto& [name, value] : PhpSettings(host)) {
        arguments.push_back("-d");
        arguments.push_back(std::string(name).append("=").append(value));
    }
    arguments.insert(arguments.end(), {"-S", "127.0.0.1:" + std::to_string(port), "-t", webRoot_});
    // This server does not change its user itself, so ChildProcess switches before the program
    // starts.
    processes_.push_back(
        std::make_unique<ChildProcess>(arguments, webRoot_, log, host.fileSizeLimit, host.user));
}

void AgentServer::StartNginxPhpFpm(int port, const PhpHost& host) {
    const std::string server = folder_.Path() + "server/";
    const std::string socket = server + "fpm.sock";
    const bool root = geteuid() == 0;
    // daemonize = no keeps php-fpm in the foreground, as the child that Running watches and Stop
    // ends. Two fixed workers mean that two PHP requests run at once: one held request still
    // leaves a worker for another.
    std::string fpm =
        "[global]\n"
        "pid = " +
        server +
        "fpm.pid\n"
        "error_log = " +
        server +
        "fpm.log\n"
        "daemonize = no\n"
        "[agent]\n"
        "listen = " +
        socket +
        "\n"
        "pm = static\n"
        "pm.max_children = 2\n"
        "catch_workers_output = yes\n";
    // Set as admin values, which a script's ini_set cannot change.
    for (const auto& [name, value] : PhpSettings(host)) {
        fpm.append("php_admin_value[").append(name).append("] = ").append(value).append("\n");
    }
    // With a named user the workers switch to it, which needs root. Without one, php-fpm started
    // by root must be told to stay root, and one started by another user keeps that user, so
    // nothing is written.
    if (!host.user.empty()) {
        fpm += "user = " + host.user + "\ngroup = " + PrimaryGroupOf(host.user) + "\n";
    } else if (root) {
        fpm += "user = root\ngroup = root\n";
    }
    WriteText(server + "php-fpm.conf", fpm);
    // nginx runs in the foreground as a single process, so it keeps the user that started it. Its
    // pid file, log and temporary folders all lie below the server folder, so it needs no write
    // access to system folders. Requests for .php files go to php-fpm through the socket; nginx
    // answers the others itself from the web root.
    const std::string nginx =
        "daemon off;\n"
        "master_process off;\n"
        "pid " +
        server +
        "nginx.pid;\n"
        "error_log " +
        server +
        "nginx-error.log;\n"
        "events { worker_connections 64; }\n"
        "http {\n"
        "  access_log off;\n"
        "  client_max_body_size 64m;\n"
        "  client_body_temp_path " +
        server +
        "body;\n"
        "  fastcgi_temp_path " +
        server +
        "fastcgi;\n"
        "  proxy_temp_path " +
        server +
        "proxy;\n"
        "  uwsgi_temp_path " +
        server +
        "uwsgi;\n"
        "  scgi_temp_path " +
        server +
        "scgi;\n"
        "  server {\n"
        "    listen 127.0.0.1:" +
        std::to_string(port) +
        ";\n"
        "    root " +
        webRoot_ +
        ";\n"
        "    location ~ \\.php$ {\n"
        "      fastcgi_pass unix:" +
        socket +
        ";\n"
        "      fastcgi_param SCRIPT_FILENAME $document_root$fastcgi_script_name;\n"
        "      fastcgi_param SCRIPT_NAME $fastcgi_script_name;\n"
        "      fastcgi_param REQUEST_METHOD $request_method;\n"
        "      fastcgi_param QUERY_STRING $query_string;\n"
        "      fastcgi_param CONTENT_TYPE $content_type;\n"
        "      fastcgi_param CONTENT_LENGTH $content_length;\n"
        "      fastcgi_param REQUEST_URI $request_uri;\n"
        "      fastcgi_param DOCUMENT_ROOT $document_root;\n"
        "      fastcgi_param SERVER_PROTOCOL $server_protocol;\n"
        "      fastcgi_param GATEWAY_INTERFACE CGI/1.1;\n"
        "      fastcgi_param REMOTE_ADDR $remote_addr;\n"
        "      fastcgi_param SERVER_ADDR $server_addr;\n"
        "      fastcgi_param SERVER_PORT $server_port;\n"
        "      fastcgi_param SERVER_NAME 127.0.0.1;\n"
        "      fastcgi_param REDIRECT_STATUS 200;\n"
        "    }\n"
        "  }\n"
        "}\n";
    WriteText(server + "nginx.conf", nginx);

    // fpm.log is written by php-fpm itself; fpm-output.log takes what it prints, for example a
    // complaint about its configuration.
    logFiles_.push_back(server + "fpm.log");
    logFiles_.push_back(server + "fpm-output.log");
    std::vector<std::string> fpmArguments{FindProgram("/usr/sbin/php-fpm*"), "-F", "-y",
                                          server + "php-fpm.conf"};
    // php-fpm refuses to run a pool as root unless it is given -R.
    if (root) {
        fpmArguments.push_back("-R");
    }
    // The size limit is set on the main process and inherited by the workers. The user is not
    // passed here, as the pool's configuration makes the switch.
    processes_.push_back(
        std::make_unique<ChildProcess>(fpmArguments, server, server + "fpm-output.log", host.fileSizeLimit));

    logFiles_.push_back(server + "nginx-error.log");
    logFiles_.push_back(server + "nginx-output.log");
    // Gets no size limit, which is meant for PHP's processes. Nothing waits for php-fpm's socket
    // first: until it exists nginx answers with an error, and WaitUntilAnswering asks again. -e
    // names the error log for the time before the configuration is read, when nginx would open its
    // built-in path.
    processes_.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{FindProgram("/usr/sbin/nginx"), "-p", server, "-e",
                                 server + "nginx-error.log", "-c", server + "nginx.conf"},
        server, server + "nginx-output.log"));
}

void AgentServer::StartApacheModPhp(int port, const PhpHost& host) {
    const std::string server = folder_.Path() + "server/";
    const std::string modules = "/usr/lib/apache2/modules/";
    // Each module goes through FindProgram, so a missing one is reported as not installed before
    // Apache starts; libphp*.so matches the module of whichever PHP version is there. The prefork
    // module gives each request a process of its own, as a PHP built without thread support needs.
    // Access is denied for the whole file system and then opened for the web root alone.
    std::string config = "ServerRoot \"" + server + "\"\n" + "DefaultRuntimeDir \"" + server + "\"\n" +
                         "PidFile \"" + server + "apache.pid\"\n" + "ErrorLog \"" + server +
                         "apache-error.log\"\n"
                         "LogLevel warn\n"
                         "LoadModule mpm_prefork_module " +
                         FindProgram(modules + "mod_mpm_prefork.so") + "\n" +
                         "LoadModule authz_core_module " + FindProgram(modules + "mod_authz_core.so") + "\n" +
                         // Older .htaccess files say "Deny from all"; hosts keep it working.
                         "LoadModule access_compat_module " + FindProgram(modules + "mod_access_compat.so") +
                         "\n" + "LoadModule mime_module " + FindProgram(modules + "mod_mime.so") + "\n" +
                         "LoadModule php_module " + FindProgram(modules + "libphp*.so") + "\n" +
                         "Listen 127.0.0.1:" + std::to_string(port) +
                         "\n"
                         "ServerName 127.0.0.1\n"
                         // Enough workers for parallel transfers beside kept-alive connections, started at
                         // once: prefork adds workers only one a second.
                         "StartServers 6\n"
                         "MinSpareServers 6\n"
                         "MaxSpareServers 8\n"
                         "MaxRequestWorkers 8\n"
                         "TypesConfig /etc/mime.types\n"
                         "DocumentRoot \"" +
                         webRoot_ +
                         "\"\n"
                         "<Directory />\n"
                         "  AllowOverride None\n"
                         "  Require all denied\n"
                         "</Directory>\n"
                         // As on a shared host: the site's .htaccess files count, and are never served.
                         "<Directory \"" +
                         webRoot_ +
                         "\">\n"
                         "  AllowOverride All\n"
                         "  Require all granted\n"
                         "</Directory>\n"
                         "<FilesMatch \"^\\.ht\">\n"
                         "  Require all denied\n"
                         "</FilesMatch>\n"
                         "<FilesMatch \"\\.php$\">\n"
                         "  SetHandler application/x-httpd-php\n"
                         "</FilesMatch>\n";
    // mod_php applies php_admin_value to each request, too late for what PHP reads once at its start
    // (disable_functions): the same settings also go in an ini file it reads at its start.
    std::string ini;
    // The admin value stops scripts from changing a setting, the ini line makes it count from
    // PHP's start. Quotes keep a value with spaces or special characters in one piece in both
    // formats.
    for (const auto& [name, value] : PhpSettings(host)) {
        config.append("php_admin_value ").append(name).append(" \"").append(value).append("\"\n");
        ini.append(name).append(" = \"").append(value).append("\"\n");
    }
    std::filesystem::create_directories(server + "php.d");
    WriteText(server + "php.d/host.ini", ini);
    // Apache refuses to serve as root; its workers switch to nobody and keep root's access to files, unless
    // the host names the user PHP runs as.
    const bool root = geteuid() == 0;
    // Started by root without a named user, the workers are nobody but still reach root's files.
    // With a named user this is false, so that file permissions hold for PHP. Without root there
    // is no access to keep.
    const bool keepRootAccess = root && host.user.empty();
    if (!host.user.empty()) {
        config += "User " + host.user + "\nGroup " + PrimaryGroupOf(host.user) + "\n";
    } else if (root) {
        config += "User nobody\nGroup nogroup\n";
    }
    WriteText(server + "apache.conf", config);

    logFiles_.push_back(server + "apache-error.log");
    logFiles_.push_back(server + "apache-output.log");
    // The empty entry first keeps the distribution's own ini folder.
    const std::string iniFolders = "PHP_INI_SCAN_DIR=:" + server + "php.d";
    // env sets the variable and then replaces itself with Apache under the same process id, so
    // Running and Stop act on Apache. No user is passed, because Apache makes the switch itself
    // from its configuration. The size limit holds for its processes and so for PHP inside them.
    processes_.push_back(std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/env", iniFolders, FindProgram("/usr/sbin/apache2"), "-f",
                                 server + "apache.conf", "-DFOREGROUND"},
        server, server + "apache-output.log", host.fileSizeLimit, std::string(), keepRootAccess));
}

// Has three outcomes: true when the agent answers, false when a process has ended, and an
// exception when the processes run on but the tries are used up.
bool AgentServer::WaitUntilAnswering(int port) {
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        // Checked before each request, so a server that failed to bind its port is noticed at once
        // and not after 200 tries.
        for (const auto& process : processes_) {
            if (!process->Running()) {
                return false;
            }
        }
        // The text must come from the agent's reply, so an error page from nginx while php-fpm
        // still starts does not count. This request passes through hold.php like any other: a hold
        // still set at Restart keeps it waiting, and a countdown in the pass file counts it.
        if (HttpGet(port, "/" + scriptName_).find("[script version]") != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(kStartPause);
    }
    throw std::runtime_error("the agent did not answer on port " + std::to_string(port) + "\n" + Logs());
}

FtpServer::FtpServer(const std::string& root, const std::string& user, const std::string& password) {
    const std::string log = logFolder_.Path() + "ftp.log";
    for (int portAttempt = 1; portAttempt <= kPortAttempts; ++portAttempt) {
        port_ = FreeLoopbackPort();
        // The system python: pyftpdlib comes from the Debian package, not from a user's python installation.
        process_ = std::make_unique<ChildProcess>(
            std::vector<std::string>{"/usr/bin/python3", "-m", "pyftpdlib", "-i", "127.0.0.1", "-p",
                                     std::to_string(port_), "-u", user, "-P", password, "-d", root, "-w"},
            logFolder_.Path(), log);
        // Ends early when the program has ended, most likely because its port was taken, and the
        // outer loop then picks another.
        for (int attempt = 0; attempt < kStartAttempts && process_->Running(); ++attempt) {
            if (PortAccepts(port_)) {
                return;
            }
            std::this_thread::sleep_for(kStartPause);
        }
        // Still running after all tries: another port would not help, so it gives up here.
        if (process_->Running()) {
            throw std::runtime_error("the FTP server did not answer\n" + ReadText(log));
        }
    }
    // The log is appended to, so the message holds the output of each try.
    throw std::runtime_error("the FTP server ended at start\n" + ReadText(log));
}

}  // namespace pellwick::testing
