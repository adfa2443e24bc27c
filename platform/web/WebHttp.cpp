// HTTP through the browser's fetch: answers come back on the main thread between frames and are
// handed on by the scheduler, as the worker's are elsewhere.
#include <emscripten.h>

#include <deque>
#include <functional>
#include <map>
#include <string>

#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/network/HttpClient.h"

namespace pm::network {

namespace {

// The one client, made on first use by getInstance. The scheduler tick and dispatchResponses both
// read it to learn whether the client still exists.
HttpClient* g_client = nullptr;
// Only its address matters, as the scheduler's key for the delivery tick; the value is never read.
char g_deliveryTarget;
// Set by the live client: files one fetch's answer for delivery.
std::function<void(int, int, const char*, const char*, int, const char*)> g_complete;

// Runs on every send. The tick looks g_client up afresh instead of capturing a client, so one that
// fires after destroyInstance does nothing.
void deliverThroughScheduler() {
    Director::getInstance()->getScheduler()->scheduleUpdate(&g_deliveryTarget, 0, false, [](float) {
        if (g_client) g_client->dispatchResponses();
    });
}

// Headers come back as "name: value\r\n" lines; a failure has status 0 and the reason as text.
// JS body: clang-format would read it as C++.
// clang-format off
EM_JS(void, pm_fetch_start, (int handle, const char* url, const char* headers, int timeoutMs), {
    const init = {method : "GET", headers : {}, cache : "no-store"};
    UTF8ToString(headers).split(String.fromCharCode(10)).forEach(function(line) {
        // Splits at the first colon only, so "X-Time: 10:30" keeps the value "10:30". Lines
        // without a name before a colon are skipped, among them the empty one after the last
        // newline.
        const colon = line.indexOf(":");
        if (colon > 0) init.headers[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
    });
    const controller = typeof AbortController !== "undefined" ? new AbortController() : null;
    if (controller) init.signal = controller.signal;
    const timer = controller && timeoutMs > 0 ? setTimeout(
                                                    function() { controller.abort(); }, timeoutMs)
                                              : 0;
    const finish = function(status, head, body, error) {
        // The timer is cleared only here, once the body has been read, so the timeout covers the
        // whole transfer and not just the wait for headers.
        if (timer) clearTimeout(timer);
        const headPtr = allocateUTF8(head);
        const errorPtr = allocateUTF8(error);
        // The spare byte keeps the request above zero for an empty body. The length travels
        // separately, so a body may hold zero bytes.
        const bodyPtr = _malloc(body.length + 1);
        HEAPU8.set(body, bodyPtr);
        Module["_pm_fetch_done"](handle, status, headPtr, bodyPtr, body.length, errorPtr);
        _free(headPtr);
        _free(errorPtr);
        _free(bodyPtr);
    };
    fetch(UTF8ToString(url), init)
        .then(function(response) {
            // A 404 also comes this way, with its real status, headers and body; only a rejected
            // fetch, such as a network failure or the abort, ends in the catch with status 0.
            const eol = String.fromCharCode(13, 10);
            let head = "HTTP " + response.status + eol;
            response.headers.forEach(function(value, name) { head += name + ": " + value + eol; });
            return response.arrayBuffer().then(
                function(buffer) { finish(response.status, head, new Uint8Array(buffer), ""); });
        })
        .catch(function(e) { finish(0, "", new Uint8Array(0), String(e && e.message || e)); });
});
// clang-format on

}  // namespace

struct HttpClient::Impl {
    // Holds a reference to both objects, so request and response stay alive from send until the
    // call-back has run.
    struct Transfer {
        RefPtr<HttpRequest> request;
        RefPtr<HttpResponse> response;
    };
    // Fetches under way by handle; g_complete moves each one to `done`, where it waits for
    // dispatchResponses.
    std::map<int, Transfer> active;
    std::deque<Transfer> done;
    int nextHandle = 1;
    int connectTimeout = 10;
    // In seconds; send turns it into milliseconds, and zero or less sets no timer.
    int readTimeout = 10;
    // Counts from send until just before the call-back, so it covers both `active` and `done`.
    size_t pending = 0;
};

HttpClient* HttpClient::getInstance() {
    if (!g_client) g_client = new HttpClient();
    return g_client;
}

void HttpClient::destroyInstance() {
    delete g_client;
    g_client = nullptr;
}

// The completion function holds a bare pointer to Impl, which is why the destructor has to clear
// it.
HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    g_complete = [impl = _impl.get()](int handle, int status, const char* headers, const char* body,
                                      int length, const char* error) {
        auto it = impl->active.find(handle);
        if (it == impl->active.end()) return;
        // Copied before the erase, which destroys the map's own entry.
        Impl::Transfer t = it->second;
        impl->active.erase(it);
        HttpResponse* response = t.response.get();
        response->setResponseCode(status);
        // A 204 succeeds while a 304 or 404 does not, though those still carry their headers and
        // body.
        response->setSucceed(status >= 200 && status < 300);
        if (status == 0) response->setErrorBuffer(error);
        response->getResponseHeader()->assign(headers, headers + std::char_traits<char>::length(headers));
        response->getResponseData()->assign(body, body + length);
        impl->done.push_back(t);
    };
}

// Fetches still in flight answer into nothing once the client is gone.
HttpClient::~HttpClient() {
    g_complete = nullptr;
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    deliverThroughScheduler();
    Impl::Transfer t;
    t.request = request;
    t.response = RefPtr<HttpResponse>::adopt(new HttpResponse(request));
    ++_impl->pending;
    // A refused request is queued as already done, so its call-back comes from a later dispatch
    // like any other and not from inside send.
    if (request->getRequestType() != HttpRequest::Type::GET) {
        t.response->setErrorBuffer("unsupported request type");
        _impl->done.push_back(t);
        return;
    }
    const int handle = _impl->nextHandle++;
    std::string headers;
    // One header per line, matching the split at character 10 in pm_fetch_start.
    for (const std::string& h : request->getHeaders())
        headers += h + "\n";
    // Filed before the fetch starts, because the answer is matched by this handle.
    _impl->active[handle] = t;
    pm_fetch_start(handle, request->getUrl().c_str(), headers.c_str(), _impl->readTimeout * 1000);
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
    return _impl->pending;
}

size_t HttpClient::dispatchResponses() {
    std::deque<Impl::Transfer> ready;
    // Takes the whole queue at once, so whatever a call-back adds to `done` waits for the next
    // call and this loop is bound to end.
    ready.swap(_impl->done);
    size_t delivered = 0;
    while (!ready.empty()) {
        Impl::Transfer t = ready.front();
        ready.pop_front();
        --_impl->pending;
        ++delivered;
        if (t.request->getCallback()) t.request->getCallback()(this, t.response.get());
        // Only the pointer is compared, since the object may be deleted by now. Answers left in
        // `ready` are released without their call-backs.
        if (g_client != this) return delivered;  // the call-back shut the client down
    }
    return delivered;
}

}  // namespace pm::network

// Kept under its C name because pm_fetch_start calls it through Module by that name.
extern "C" EMSCRIPTEN_KEEPALIVE void pm_fetch_done(int handle, int status, const char* headers,
                                                   const char* body, int length, const char* error) {
    if (pm::network::g_complete) pm::network::g_complete(handle, status, headers, body, length, error);
}
