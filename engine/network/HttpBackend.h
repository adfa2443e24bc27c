#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pm::network {

// One request as a backend sees it: plain data, no reference counts, so it may be filled on any
// thread. The backend fills the answer's part; HttpClient turns it into the caller's response.
struct HttpTransfer {
    uint64_t id = 0;  // HttpClient's, handed back unchanged
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    bool headersOnly = false;          // end the transfer at the first byte of the body
    int connectTimeout = 10;           // seconds
    int readTimeout = 10;              // seconds, for the whole request

    long code = 0;             // the HTTP status, 0 when no answer came
    std::vector<char> header;  // raw header bytes, status line included
    std::vector<char> body;
    std::string error;  // why the transfer failed; empty when an answer came
};

// The machine half of HttpClient: carries out GET transfers. HttpClient keeps the requests, the
// queue of answers, the main-thread delivery and what counts as success.
class HttpBackend {
public:
    // Where a finished transfer goes; callable from any thread.
    using Finished = std::function<void(std::unique_ptr<HttpTransfer>)>;

    // Transfers still under way end with the backend; none reaches `Finished` afterwards.
    virtual ~HttpBackend() = default;
    // Begins a transfer, on the main thread; it comes back through `Finished` exactly once.
    virtual void start(std::unique_ptr<HttpTransfer> transfer) = 0;
    // Work that must happen on the main thread, run before each delivery of answers.
    virtual void poll() {}
};

// Makes the backend a client uses, given where it sends finished transfers; the host's choice.
using HttpBackendFactory = std::function<std::unique_ptr<HttpBackend>(HttpBackend::Finished finished)>;

}  // namespace pm::network
