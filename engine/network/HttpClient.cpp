#include "engine/network/HttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace pm::network {

namespace {

HttpClient* g_client = nullptr;

char g_deliveryTarget;  // scheduler target of the per-frame delivery

// libcurl and the TLS stack under it are loaded by the client's worker when the first request
// comes, rather than before the program starts (that linking would come before the first frame,
// and a launch makes no request) or on the main thread (the loading takes about 10 ms).
struct Curl {
    void* library = nullptr;
    bool tried = false;
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_wakeup) multi_wakeup = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;

    // Loads the library and finds its functions once (the worker's part: the loading is most of
    // the cost); false when it is missing. The library stays loaded: TLS stacks do not all survive
    // being unloaded.
    bool open() {
        if (tried) return library != nullptr;
        tried = true;
        for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}) {
            library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (library) break;
        }
        if (!library) {
            log(LogLevel::Error, "http", "cannot load libcurl: %s", dlerror());
            return false;
        }
        bool found = true;
        auto get = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            found = found && function;
        };
        get(global_init, "curl_global_init");
        get(easy_init, "curl_easy_init");
        get(easy_cleanup, "curl_easy_cleanup");
        get(easy_setopt, "curl_easy_setopt");
        get(easy_getinfo, "curl_easy_getinfo");
        get(easy_strerror, "curl_easy_strerror");
        get(multi_init, "curl_multi_init");
        get(multi_cleanup, "curl_multi_cleanup");
        get(multi_add_handle, "curl_multi_add_handle");
        get(multi_remove_handle, "curl_multi_remove_handle");
        get(multi_perform, "curl_multi_perform");
        get(multi_poll, "curl_multi_poll");
        get(multi_wakeup, "curl_multi_wakeup");
        get(multi_info_read, "curl_multi_info_read");
        get(slist_append, "curl_slist_append");
        get(slist_free_all, "curl_slist_free_all");
        if (!found) {
            log(LogLevel::Error, "http", "libcurl is unusable; requests fail");
            library = nullptr;  // left loaded, never used
        }
        return library != nullptr;
    }

    // Starts the opened library, on the main thread: its TLS stack registers exit handlers as it
    // starts, and those must not run while it is still starting on another thread.
    bool start() {
        if (global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) return true;
        log(LogLevel::Error, "http", "libcurl is unusable; requests fail");
        return false;
    }
};

Curl& curl() {
    static Curl c;
    return c;
}

// Held by the worker while it loads the library: a process that ends meanwhile first lets the
// loading finish.
std::mutex g_loading;

// Answers are delivered by the running Director's scheduler each frame. Registering again is a
// no-op, and a Director made anew (tests) gets its own entry. The worker never touches the
// scheduler, so a Director torn down with requests in flight leaves nothing dangling.
void deliverThroughScheduler() {
    Director::getInstance()->getScheduler()->scheduleUpdate(&g_deliveryTarget, 0, false, [](float) {
        if (g_client) g_client->dispatchResponses();
    });
}

// No answer of ours comes near these; a server that goes on is cut off, not held in memory.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;

}  // namespace

// Reference counts are touched on the main thread only: the worker sees plain data.
struct Transfer {
    RefPtr<HttpRequest> request;    // the caller's, kept until delivered
    RefPtr<HttpResponse> response;  // created by send()
    std::string url;
    std::vector<std::string> headers;
    bool supported = true;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    bool headersOnly = false;
    bool stoppedAtBody = false;  // headers-only: the transfer was ended at the first body byte
    bool tooLarge = false;
};

namespace {

size_t appendBounded(std::vector<char>& bytes, const char* data, size_t n, size_t limit, Transfer* t) {
    if (bytes.size() + n > limit) {
        t->tooLarge = true;
        return 0;  // ends the transfer
    }
    bytes.insert(bytes.end(), data, data + n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* target) {
    auto* t = static_cast<Transfer*>(target);
    return appendBounded(*t->response->getResponseHeader(), data, size * count, kMaxHeaderBytes, t);
}

size_t onBody(char* data, size_t size, size_t count, void* target) {
    auto* t = static_cast<Transfer*>(target);
    if (t->headersOnly) {
        t->stoppedAtBody = true;
        return 0;
    }
    return appendBounded(*t->response->getResponseData(), data, size * count, kMaxBodyBytes, t);
}

}  // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    std::deque<Transfer*> incoming;
    std::deque<Transfer*> done;
    std::condition_variable arrived;  // a request came, or the client stops (before the library)
    std::vector<Transfer*> active;    // worker thread only
    std::thread worker;
    std::atomic<bool> stop{false};
    std::atomic<int> connectTimeout{10};
    std::atomic<int> readTimeout{10};
    std::atomic<CURLM*> multi{nullptr};  // made by the worker
    std::atomic<bool> opened{false};     // the worker has loaded the library
    int started = 0;                     // under the mutex: 1 started by the main thread, -1 failed
    size_t pending = 0;                  // main thread only

    void start() {
        worker = std::thread([this] { run(); });
    }

    // Without the library every request is answered as failed, as an unreachable server would be.
    void failAll() {
        while (!stop) {
            std::deque<Transfer*> fresh;
            {
                std::unique_lock<std::mutex> lock(mutex);
                arrived.wait(lock, [this] { return stop || !incoming.empty(); });
                fresh.swap(incoming);
            }
            for (Transfer* t : fresh) {
                t->response->setErrorBuffer("no network library");
                finish(t);
            }
        }
    }

    void begin(Transfer* t) {
        if (!t->supported) {
            t->response->setErrorBuffer("unsupported request type");
            finish(t);
            return;
        }
        CURL* easy = curl().easy_init();
        t->easy = easy;
        curl().easy_setopt(easy, CURLOPT_URL, t->url.c_str());
        curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl().easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout.load()));
        curl().easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(readTimeout.load()));
        curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
        curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl().easy_setopt(easy, CURLOPT_WRITEDATA, t);
        curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl().easy_setopt(easy, CURLOPT_HEADERDATA, t);
        curl().easy_setopt(easy, CURLOPT_PRIVATE, t);
        for (const std::string& line : t->headers)
            t->headerList = curl().slist_append(t->headerList, line.c_str());
        if (t->headerList) curl().easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);
        curl().multi_add_handle(multi, easy);
        active.push_back(t);
    }

    void complete(Transfer* t, CURLcode result) {
        long code = 0;
        curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code);
        HttpResponse* r = t->response;
        r->setResponseCode(code);
        if (result == CURLE_WRITE_ERROR && t->stoppedAtBody) result = CURLE_OK;
        if (t->tooLarge) {
            r->setErrorBuffer("response too large");
        } else if (result != CURLE_OK) {
            r->setErrorBuffer(t->error[0] ? t->error : curl().easy_strerror(result));
        } else if (code < 200 || code > 299) {
            r->setErrorBuffer("HTTP status " + std::to_string(code));
        } else {
            r->setSucceed(true);
        }
        release(t);
        active.erase(std::find(active.begin(), active.end(), t));
        finish(t);
    }

    void release(Transfer* t) {
        if (t->easy) {
            curl().multi_remove_handle(multi, t->easy);
            curl().easy_cleanup(t->easy);
            t->easy = nullptr;
        }
        if (t->headerList) curl().slist_free_all(t->headerList);
        t->headerList = nullptr;
    }

    void finish(Transfer* t) {
        std::lock_guard<std::mutex> lock(mutex);
        done.push_back(t);
    }

    // The main thread starts the library the worker has opened, on its next delivery or request.
    void startOpenedLibrary() {
        if (!opened || started != 0) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            started = curl().start() ? 1 : -1;
        }
        arrived.notify_all();
    }

    void run() {
        std::unique_lock<std::mutex> loading(g_loading);
        const bool found = curl().open();
        loading.unlock();
        if (!found) {
            failAll();
            return;
        }
        opened = true;
        {
            std::unique_lock<std::mutex> lock(mutex);
            arrived.wait(lock, [this] { return stop || started != 0; });
        }
        if (stop) return;
        if (started < 0) {
            failAll();
            return;
        }
        multi = curl().multi_init();
        while (!stop) {
            std::deque<Transfer*> fresh;
            {
                std::lock_guard<std::mutex> lock(mutex);
                fresh.swap(incoming);
            }
            for (Transfer* t : fresh)
                begin(t);
            int running = 0;
            curl().multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl().multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Transfer* t = nullptr;
                curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
                complete(t, msg->data.result);
            }
            curl().multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        for (Transfer* t : active)
            release(t);
    }

    void wake() {
        {
            std::lock_guard<std::mutex> lock(mutex);  // a worker about to wait sees the request or the stop
        }
        arrived.notify_all();
        if (CURLM* m = multi.load()) curl().multi_wakeup(m);
    }
};

HttpClient* HttpClient::getInstance() {
    if (!g_client) {
        static const bool once = [] {
            std::atexit([] { std::lock_guard<std::mutex> wait(g_loading); });
            return true;
        }();
        (void)once;
        g_client = new HttpClient();
    }
    return g_client;
}

void HttpClient::destroyInstance() {
    delete g_client;
    g_client = nullptr;
}

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    if (_impl->worker.joinable()) {
        _impl->stop = true;
        _impl->wake();
        _impl->worker.join();
    }
    // The worker is gone: every transfer, answered or not, is freed here without its call-back.
    std::vector<Transfer*> all(_impl->active.begin(), _impl->active.end());
    all.insert(all.end(), _impl->incoming.begin(), _impl->incoming.end());
    all.insert(all.end(), _impl->done.begin(), _impl->done.end());
    for (Transfer* t : all) {
        delete t;
    }
    if (CURLM* m = _impl->multi.load()) curl().multi_cleanup(m);
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    if (!_impl->worker.joinable()) _impl->start();
    _impl->startOpenedLibrary();
    deliverThroughScheduler();
    auto* t = new Transfer;
    t->request = request;
    t->response = RefPtr<HttpResponse>::adopt(new HttpResponse(request));
    t->url = request->getUrl();
    t->headers = request->getHeaders();
    t->supported = request->getRequestType() == HttpRequest::Type::GET;
    t->headersOnly = request->isHeadersOnly();
    ++_impl->pending;
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->incoming.push_back(t);
    }
    _impl->wake();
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
    _impl->startOpenedLibrary();
    std::deque<Transfer*> ready;
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        ready.swap(_impl->done);
    }
    size_t delivered = 0;
    while (!ready.empty()) {
        std::unique_ptr<Transfer> t(ready.front());
        ready.pop_front();
        --_impl->pending;
        ++delivered;
        HttpRequest* request = t->request;
        HttpResponse* response = t->response;
        if (request->getCallback()) request->getCallback()(this, response);
        t->response = nullptr;
        t->request = nullptr;
        if (g_client != this) {
            // The call-back shut the client down: the rest are dropped like any undelivered answer.
            for (Transfer* rest : ready)
                delete rest;
            return delivered;
        }
    }
    return delivered;
}

}  // namespace pm::network
