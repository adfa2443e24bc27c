#pragma once

#include <cstddef>
#include <memory>

#include "engine/network/HttpBackend.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

namespace pm::network {

// Sends requests through an HttpBackend (libcurl on its worker thread on the desktop, fetch on the
// page, null in tests) and hands each answer to the main thread: the Director's scheduler
// delivers answers every frame, and dispatchResponses() delivers them at once (hosts without a
// frame loop, tests).
class HttpClient {
public:
    // The shared client; its worker starts on first use.
    static HttpClient* getInstance();
    // Aborts requests in flight, joins the worker and drops answers not yet delivered
    // (their call-backs never run).
    static void destroyInstance();
    // The backend the next client sends through (a host sets it before the first request); null
    // when unset.
    static void setBackendFactory(HttpBackendFactory factory);

    // Queues the request (retained until its call-back has run).
    void send(HttpRequest* request);
    // Seconds allowed to connect, and for the whole request; both default to 10.
    void setTimeoutForConnect(int seconds);
    int getTimeoutForConnect() const;
    void setTimeoutForRead(int seconds);
    int getTimeoutForRead() const;
    // Runs the call-backs of every answer received so far, on the calling thread; returns how many.
    size_t dispatchResponses();
    // Requests sent whose call-backs have not run yet.
    size_t pendingCount() const;

    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    ~HttpClient();
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace pm::network
