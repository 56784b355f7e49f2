/*
 * Answers HTTP requests on a loopback port with one fixed status and an empty body, and records
 * what was asked. A single thread accepts and handles connections one at a time, while the test
 * reads the recorded requests under a mutex. A pipe tells that thread to stop, both while it waits
 * for a connection and while it delays an answer.
 */
#include "tests/support/LocalHttpServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace testsupport {
namespace {

// Binding to port 0 lets the system pick a free port, which getsockname() then reads back. The
// socket is bound but not yet listening, and the caller must close it.
int loopbackSocket(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("cannot make a socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        throw std::runtime_error("cannot bind to the loopback address");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// Waits for `fd` to be readable; false after `ms`.
bool readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

std::string lower(std::string s) {
    for (auto& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// For "POST /a?x=1 HTTP/1.1" the spaces at 4 and 11 enclose the target "/a?x=1". Header names are
// stored in lower case so that lookups need not care how the client wrote them; a repeated header
// keeps its last value.
void parseHead(const std::string& head, LocalHttpServer::Request& request) {
    size_t lineEnd = head.find("\r\n");
    std::string first = head.substr(0, lineEnd);
    size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    request.method = first.substr(0, sp1);
    request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
    for (size_t pos = lineEnd + 2; pos < head.size();) {
        size_t end = head.find("\r\n", pos);
        std::string line = head.substr(pos, end - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos)
            request.headers[lower(line.substr(0, colon))] = trim(line.substr(colon + 1));
        pos = end == std::string::npos ? head.size() : end + 2;
    }
}

} // namespace

std::string LocalHttpServer::Request::query() const {
    size_t q = target.find('?');
    return q == std::string::npos ? "" : target.substr(q + 1);
}

LocalHttpServer::LocalHttpServer(int status, double answerAfterSeconds)
    : status_(status), answerAfter_(answerAfterSeconds) {
    listenFd_ = loopbackSocket(port_);
    if (listen(listenFd_, 16) != 0 || pipe(wakePipe_) != 0)
        throw std::runtime_error("cannot listen");
    // The thread starts last, since it uses the socket and the pipe at once.
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    ssize_t wrote = write(wakePipe_[1], "x", 1);
    (void)wrote;
    // The join comes before the closes, so the thread never polls a closed descriptor.
    thread_.join();
    close(listenFd_);
    close(wakePipe_[0]);
    close(wakePipe_[1]);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::serve() {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    for (;;) {
        int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // The stop byte is never read, so the pipe stays readable: it ends a delay in handle() and
        // then this loop as well.
        if (ready < 0 || (fds[1].revents & POLLIN)) return;
        if (!(fds[0].revents & POLLIN)) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        handle(fd);
        close(fd);
    }
}

void LocalHttpServer::handle(int fd) {
    Request request;
    if (!readRequest(fd, request)) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the delay and the reply, so a test can see a request whose client is
        // still waiting.
        requests_.push_back(request);
    }
    arrived_.notify_all();
    // A slow service; the stop pipe still ends the wait.
    if (answerAfter_ > 0 && readable(wakePipe_[0], int(answerAfter_ * 1000))) return;
    std::string reply = "HTTP/1.1 " + std::to_string(status_) +
                        " Answer\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // MSG_NOSIGNAL keeps a client that has hung up from killing the test process with SIGPIPE.
    ssize_t sent = send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    (void)sent;
}

bool LocalHttpServer::readRequest(int fd, Request& request) {
    std::string data;
    size_t headEnd = std::string::npos, need = 0;
    char buf[4096];
    // Reads until the blank line, then until the body is whole. With the blank line found at 96
    // and a Content-Length of 20, need is 96 + 4 + 20 = 120 bytes; without that header the body is
    // empty.
    while (headEnd == std::string::npos || data.size() < need) {
        if (!readable(fd, 5000)) return false;
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return false;
        data.append(buf, size_t(n));
        if (headEnd != std::string::npos || (headEnd = data.find("\r\n\r\n")) == std::string::npos)
            continue;
        // The two extra characters keep the line end of the last header.
        parseHead(data.substr(0, headEnd + 2), request);
        auto length = request.headers.find("content-length");
        need = headEnd + 4 + (length == request.headers.end() ? 0 : std::stoul(length->second));
    }
    request.body = data.substr(headEnd + 4, need - headEnd - 4);
    return true;
}

bool LocalHttpServer::waitForRequests(size_t count, double timeoutSeconds) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Counts all requests since the start, not just those that come during the wait.
    return arrived_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                             [&] { return requests_.size() >= count; });
}

std::vector<LocalHttpServer::Request> LocalHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy, as the server thread may add to the list once the lock is released.
    return requests_;
}

std::vector<std::pair<std::string, std::string>>
LocalHttpServer::formFields(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> fields;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = std::min(text.find('&', pos), text.size());
        std::string item = text.substr(pos, end - pos);
        size_t eq = item.find('=');
        // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value.
        // "a=1&b" gives (a, 1) and (b, empty); order and repeated names are kept.
        fields.emplace_back(percentDecode(item.substr(0, eq)),
                            eq == std::string::npos ? "" : percentDecode(item.substr(eq + 1)));
        pos = end + 1;
    }
    return fields;
}

std::string LocalHttpServer::percentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            // Form encoding writes a space as "+", so "a%20b+c" becomes "a b c". A "%" with fewer
            // than two characters after it is kept as it is.
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size()) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

int LocalHttpServer::unusedPort() {
    int port = 0;
    // Nothing listens on the port after the close, but another process could take it later.
    close(loopbackSocket(port));
    return port;
}

} // namespace testsupport
