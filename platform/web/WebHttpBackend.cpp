// HTTP through the browser's fetch: answers come back on the main thread between frames and go to
// the client as the worker's do elsewhere.
#include <emscripten.h>

#include <map>
#include <string>

#include "platform/web/WebBackends.h"

namespace pm::network {

namespace {

class WebHttpBackend;
// The live backend, which fetches answer to; a fetch that outlives it answers into nothing.
WebHttpBackend* g_backend = nullptr;

// Headers come back as "name: value\r\n" lines; a failure has status 0 and the reason as text.
// JS body: clang-format would read it as C++.
// clang-format off
EM_JS(void, pm_fetch_start, (int handle, const char* url, const char* headers, int timeoutMs), {
    const init = {method : "GET", headers : {}, cache : "no-store"};
    UTF8ToString(headers).split(String.fromCharCode(10)).forEach(function(line) {
        const colon = line.indexOf(":");
        // Splits at the first colon only, so "X-Time: 10:30" gives the value "10:30". The empty
        // piece after the last newline has no colon and is dropped.
        if (colon > 0) init.headers[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
    });
    const controller = typeof AbortController !== "undefined" ? new AbortController() : null;
    if (controller) init.signal = controller.signal;
    const timer = controller && timeoutMs > 0 ? setTimeout(
                                                    function() { controller.abort(); }, timeoutMs)
                                              : 0;
    const finish = function(status, head, body, error) {
        // Cleared only here, after the whole body has arrived, so the timeout covers the headers
        // and the body together. An abort rejects the fetch and ends as status 0.
        if (timer) clearTimeout(timer);
        const headPtr = allocateUTF8(head);
        const errorPtr = allocateUTF8(error);
        // The extra byte keeps the request above zero for an empty body. The body gets no
        // terminator; its length is passed along.
        const bodyPtr = _malloc(body.length + 1);
        HEAPU8.set(body, bodyPtr);
        // The call returns only after the answer has been handled, and the three buffers are freed
        // right after it, so the C++ side must copy what it keeps.
        Module["_pm_fetch_done"](handle, status, headPtr, bodyPtr, body.length, errorPtr);
        _free(headPtr);
        _free(errorPtr);
        _free(bodyPtr);
    };
    fetch(UTF8ToString(url), init)
        .then(function(response) {
            const eol = String.fromCharCode(13, 10);
            let head = "HTTP " + response.status + eol;
            response.headers.forEach(function(value, name) { head += name + ": " + value + eol; });
            // An HTTP error such as 404 still comes this way with its real status; the catch below
            // is for a fetch that failed or was aborted.
            return response.arrayBuffer().then(
                function(buffer) { finish(response.status, head, new Uint8Array(buffer), ""); });
        })
        .catch(function(e) { finish(0, "", new Uint8Array(0), String(e && e.message || e)); });
});
// clang-format on

class WebHttpBackend : public HttpBackend {
public:
    explicit WebHttpBackend(Finished finished) : _finished(std::move(finished)) { g_backend = this; }
    ~WebHttpBackend() override {
        // Clears the pointer only if it is still this one, so a newer backend stays connected when
        // an older one is destroyed.
        if (g_backend == this) g_backend = nullptr;
    }

    void start(std::unique_ptr<HttpTransfer> t) override {
        const int handle = _nextHandle++;
        std::string headers;
        for (const std::string& h : t->headers)
            headers += h + "\n";
        const std::string url = t->url;
        // Seconds to milliseconds: 30 becomes 30000. Like the url, it is read before the move
        // below leaves `t` null.
        const int timeoutMs = t->readTimeout * 1000;
        // The backend owns the transfer while the browser works; the JS side knows only the
        // handle.
        _active[handle] = std::move(t);
        pm_fetch_start(handle, url.c_str(), headers.c_str(), timeoutMs);
    }

    void done(int handle, int status, const char* headers, const char* body, int length, const char* error) {
        auto it = _active.find(handle);
        // A handle that is not active, such as one already answered, is ignored.
        if (it == _active.end()) return;
        std::unique_ptr<HttpTransfer> t = std::move(it->second);
        // Removed before _finished runs, so the callback can start another transfer with the map
        // already in order.
        _active.erase(it);
        t->code = status;
        if (status == 0) t->error = error;
        t->header.assign(headers, headers + std::char_traits<char>::length(headers));
        if (!t->headersOnly) t->body.assign(body, body + length);
        _finished(std::move(t));
    }

private:
    Finished _finished;
    std::map<int, std::unique_ptr<HttpTransfer>> _active;
    int _nextHandle = 1;
};

}  // namespace

std::unique_ptr<HttpBackend> createWebHttpBackend(HttpBackend::Finished finished) {
    return std::make_unique<WebHttpBackend>(std::move(finished));
}

}  // namespace pm::network

// C linkage keeps the name that the JS side calls through Module, and EMSCRIPTEN_KEEPALIVE stops
// the linker from dropping a function no C++ code calls.
extern "C" EMSCRIPTEN_KEEPALIVE void pm_fetch_done(int handle, int status, const char* headers,
                                                   const char* body, int length, const char* error) {
    if (pm::network::g_backend) pm::network::g_backend->done(handle, status, headers, body, length, error);
}
