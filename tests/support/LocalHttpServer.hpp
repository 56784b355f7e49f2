#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// An HTTP/1.1 server on 127.0.0.1 at a port of the system's choosing, on one thread: it reads
// each request with its Content-Length body, keeps it, and answers with a fixed status and
// "Connection: close". Stops with its destructor.
class LocalHttpServer {
public:
    struct Request {
        std::string method;
        std::string target;                         // path and query as sent
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;

        std::string path() const { return target.substr(0, target.find('?')); }
        std::string query() const;
    };

    // `answerAfterSeconds` holds each answer back that long (a slow service).
    explicit LocalHttpServer(int status = 200, double answerAfterSeconds = 0);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "/collect") const;
    // Waits until at least `count` requests have come in; false at the timeout.
    bool waitForRequests(size_t count, double timeoutSeconds = 10) const;
    std::vector<Request> requests() const;

    // Decoded fields of a form or query string, in order ("+" is a space).
    static std::vector<std::pair<std::string, std::string>> formFields(const std::string& text);
    static std::string percentDecode(const std::string& text);
    // A loopback port that nothing listens on (just released by the system).
    static int unusedPort();

private:
    void serve();
    void handle(int fd);
    bool readRequest(int fd, Request& request);

    int status_;
    double answerAfter_;
    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::vector<Request> requests_;
};

} // namespace testsupport
