#include "engine/network/HttpClient.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/network/null/NullHttpBackend.h"

namespace pm::network {

namespace {

// Also tells the per-frame delivery and dispatchResponses() whether the client still exists, so
// destroyInstance() must clear it.
HttpClient* g_client = nullptr;

char g_deliveryTarget;  // scheduler target of the per-frame delivery

HttpBackendFactory& backendFactory() {
    static HttpBackendFactory factory;
    return factory;
}

// Answers are delivered by the running Director's scheduler each frame. Registering again is a
// no-op, and a Director made anew (tests) gets its own entry. The backend never touches the
// scheduler, so a Director torn down with requests in flight leaves nothing dangling.
void deliverThroughScheduler() {
    Director::getInstance()->getScheduler()->scheduleUpdate(&g_deliveryTarget, 0, false, [](float) {
        if (g_client) g_client->dispatchResponses();
    });
}

// A transfer that came back is a success only as a 2xx answer; any other says why it is not.
void fillResponse(HttpResponse* response, HttpTransfer& t) {
    response->setResponseCode(t.code);
    response->getResponseHeader()->swap(t.header);
    response->getResponseData()->swap(t.body);
    if (!t.error.empty()) {
        response->setErrorBuffer(t.error);
    } else if (t.code < 200 || t.code > 299) {
        response->setErrorBuffer("HTTP status " + std::to_string(t.code));
    } else {
        response->setSucceed(true);
    }
}

}  // namespace

struct HttpClient::Impl {
    struct Sent {
        RefPtr<HttpRequest> request;    // the caller's, kept until delivered
        RefPtr<HttpResponse> response;  // made by send()
    };

    std::unique_ptr<HttpBackend> backend;     // made by the first send()
    std::unordered_map<uint64_t, Sent> sent;  // main thread only
    uint64_t nextId = 1;
    int connectTimeout = 10;
    int readTimeout = 10;

    std::mutex mutex;
    std::deque<std::unique_ptr<HttpTransfer>> done;  // under the mutex: filled by the backend

    void finished(std::unique_ptr<HttpTransfer> t) {
        std::lock_guard<std::mutex> lock(mutex);
        done.push_back(std::move(t));
    }

    HttpBackend& ensureBackend() {
        if (!backend) {
            HttpBackend::Finished sink = [this](std::unique_ptr<HttpTransfer> t) { finished(std::move(t)); };
            backend = backendFactory() ? backendFactory()(sink) : createNullHttpBackend(sink);
        }
        return *backend;
    }
};

HttpClient* HttpClient::getInstance() {
    if (!g_client) g_client = new HttpClient();
    return g_client;
}

void HttpClient::destroyInstance() {
    delete g_client;
    g_client = nullptr;
}

void HttpClient::setBackendFactory(HttpBackendFactory factory) {
    backendFactory() = std::move(factory);
}

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {}

// The backend goes first: once it is gone nothing more is answered, and what was sent is dropped
// without its call-back.
HttpClient::~HttpClient() {
    _impl->backend.reset();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    HttpBackend& backend = _impl->ensureBackend();
    backend.poll();
    deliverThroughScheduler();
    const uint64_t id = _impl->nextId++;
    _impl->sent[id] = Impl::Sent{request, RefPtr<HttpResponse>::adopt(new HttpResponse(request))};
    auto t = std::make_unique<HttpTransfer>();
    t->id = id;
    if (request->getRequestType() != HttpRequest::Type::GET) {
        // Answered on the next delivery, as a failed transfer would be.
        t->error = "unsupported request type";
        _impl->finished(std::move(t));
        return;
    }
    t->url = request->getUrl();
    t->headers = request->getHeaders();
    t->headersOnly = request->isHeadersOnly();
    t->connectTimeout = _impl->connectTimeout;
    t->readTimeout = _impl->readTimeout;
    backend.start(std::move(t));
}

void HttpClient::setTimeoutForConnect(int seconds) {
    _impl->connectTimeout = seconds;
}
int HttpClient::getTimeoutForConnect() const {
    return _impl->connectTimeout;
}
void HttpClient::setTimeoutForRead(int seconds) {
    _impl->readTimeout = seconds;
}
int HttpClient::getTimeoutForRead() const {
    return _impl->readTimeout;
}
size_t HttpClient::pendingCount() const {
    return _impl->sent.size();
}

size_t HttpClient::dispatchResponses() {
    if (_impl->backend) _impl->backend->poll();
    std::deque<std::unique_ptr<HttpTransfer>> ready;
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        ready.swap(_impl->done);
    }
    size_t delivered = 0;
    for (std::unique_ptr<HttpTransfer>& t : ready) {
        auto it = _impl->sent.find(t->id);
        if (it == _impl->sent.end()) continue;
        Impl::Sent sent = std::move(it->second);
        _impl->sent.erase(it);
        ++delivered;
        fillResponse(sent.response, *t);
        if (sent.request->getCallback()) sent.request->getCallback()(this, sent.response);
        // The call-back shut the client down: the rest are dropped like any undelivered answer.
        if (g_client != this) return delivered;
    }
    return delivered;
}

}  // namespace pm::network
