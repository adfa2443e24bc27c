#include "engine/network/curl/CurlHttpBackend.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/base/Log.h"

namespace pm::network {

namespace {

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

// No answer of ours comes near these; a server that goes on is cut off, not held in memory.
constexpr size_t kMaxHeaderBytes = 64 * 1024;
constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;

// A transfer with what libcurl needs of it; the worker's alone from start() on.
struct CurlTransfer {
    std::unique_ptr<HttpTransfer> t;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    bool stoppedAtBody = false;  // headers-only: the transfer was ended at the first body byte
    bool tooLarge = false;
};

size_t appendBounded(std::vector<char>& bytes, const char* data, size_t n, size_t limit, CurlTransfer* c) {
    if (bytes.size() + n > limit) {
        c->tooLarge = true;
        return 0;  // ends the transfer
    }
    bytes.insert(bytes.end(), data, data + n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* target) {
    auto* c = static_cast<CurlTransfer*>(target);
    return appendBounded(c->t->header, data, size * count, kMaxHeaderBytes, c);
}

size_t onBody(char* data, size_t size, size_t count, void* target) {
    auto* c = static_cast<CurlTransfer*>(target);
    if (c->t->headersOnly) {
        c->stoppedAtBody = true;
        return 0;
    }
    return appendBounded(c->t->body, data, size * count, kMaxBodyBytes, c);
}

// Runs every transfer on one worker thread, many at once through libcurl's multi interface.
class CurlHttpBackend : public HttpBackend {
public:
    explicit CurlHttpBackend(Finished finished) : _finished(std::move(finished)) {
        static const bool once = [] {
            std::atexit([] { std::lock_guard<std::mutex> wait(g_loading); });
            return true;
        }();
        (void)once;
    }

    ~CurlHttpBackend() override {
        if (_worker.joinable()) {
            _stop = true;
            wake();
            _worker.join();
        }
        // The worker is gone: whatever it had, answered or not, is freed here.
        for (CurlTransfer* c : _active)
            delete c;
        for (CurlTransfer* c : _incoming)
            delete c;
        if (CURLM* m = _multi.load()) curl().multi_cleanup(m);
    }

    void start(std::unique_ptr<HttpTransfer> transfer) override {
        if (!_worker.joinable()) _worker = std::thread([this] { run(); });
        auto* c = new CurlTransfer;
        c->t = std::move(transfer);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _incoming.push_back(c);
        }
        wake();
    }

    // The main thread starts the library the worker has opened, on its next delivery or request.
    void poll() override {
        if (!_opened || _started != 0) return;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _started = curl().start() ? 1 : -1;
        }
        _arrived.notify_all();
    }

private:
    void finish(CurlTransfer* c) {
        std::unique_ptr<CurlTransfer> owned(c);
        _finished(std::move(c->t));
    }

    // Without the library every request is answered as failed, as an unreachable server would be.
    void failAll() {
        while (!_stop) {
            std::deque<CurlTransfer*> fresh;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _arrived.wait(lock, [this] { return _stop || !_incoming.empty(); });
                fresh.swap(_incoming);
            }
            for (CurlTransfer* c : fresh) {
                c->t->error = "no network library";
                finish(c);
            }
        }
    }

    void begin(CurlTransfer* c) {
        const HttpTransfer& t = *c->t;
        CURL* easy = curl().easy_init();
        c->easy = easy;
        curl().easy_setopt(easy, CURLOPT_URL, t.url.c_str());
        curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl().easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(t.connectTimeout));
        curl().easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(t.readTimeout));
        curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, c->error);
        curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl().easy_setopt(easy, CURLOPT_WRITEDATA, c);
        curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl().easy_setopt(easy, CURLOPT_HEADERDATA, c);
        curl().easy_setopt(easy, CURLOPT_PRIVATE, c);
        for (const std::string& line : t.headers)
            c->headerList = curl().slist_append(c->headerList, line.c_str());
        if (c->headerList) curl().easy_setopt(easy, CURLOPT_HTTPHEADER, c->headerList);
        curl().multi_add_handle(_multi, easy);
        _active.push_back(c);
    }

    void complete(CurlTransfer* c, CURLcode result) {
        curl().easy_getinfo(c->easy, CURLINFO_RESPONSE_CODE, &c->t->code);
        if (result == CURLE_WRITE_ERROR && c->stoppedAtBody) result = CURLE_OK;
        if (c->tooLarge) {
            c->t->error = "response too large";
        } else if (result != CURLE_OK) {
            c->t->error = c->error[0] ? c->error : curl().easy_strerror(result);
        }
        release(c);
        _active.erase(std::find(_active.begin(), _active.end(), c));
        finish(c);
    }

    void release(CurlTransfer* c) {
        if (c->easy) {
            curl().multi_remove_handle(_multi, c->easy);
            curl().easy_cleanup(c->easy);
            c->easy = nullptr;
        }
        if (c->headerList) curl().slist_free_all(c->headerList);
        c->headerList = nullptr;
    }

    void run() {
        std::unique_lock<std::mutex> loading(g_loading);
        const bool found = curl().open();
        loading.unlock();
        if (!found) {
            failAll();
            return;
        }
        _opened = true;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _arrived.wait(lock, [this] { return _stop || _started != 0; });
        }
        if (_stop) return;
        if (_started < 0) {
            failAll();
            return;
        }
        _multi = curl().multi_init();
        while (!_stop) {
            std::deque<CurlTransfer*> fresh;
            {
                std::lock_guard<std::mutex> lock(_mutex);
                fresh.swap(_incoming);
            }
            for (CurlTransfer* c : fresh)
                begin(c);
            int running = 0;
            curl().multi_perform(_multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl().multi_info_read(_multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                CurlTransfer* c = nullptr;
                curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &c);
                complete(c, msg->data.result);
            }
            curl().multi_poll(_multi, nullptr, 0, 1000, nullptr);
        }
        for (CurlTransfer* c : _active)
            release(c);
    }

    void wake() {
        {
            std::lock_guard<std::mutex> lock(_mutex);  // a worker about to wait sees the request or the stop
        }
        _arrived.notify_all();
        if (CURLM* m = _multi.load()) curl().multi_wakeup(m);
    }

    Finished _finished;
    std::mutex _mutex;
    std::deque<CurlTransfer*> _incoming;  // under the mutex
    std::condition_variable _arrived;     // a request came, or the backend stops (before the library)
    std::vector<CurlTransfer*> _active;   // worker thread only
    std::thread _worker;
    std::atomic<bool> _stop{false};
    std::atomic<CURLM*> _multi{nullptr};  // made by the worker
    std::atomic<bool> _opened{false};     // the worker has loaded the library
    int _started = 0;                     // under the mutex: 1 started by the main thread, -1 failed
};

}  // namespace

std::unique_ptr<HttpBackend> createCurlHttpBackend(HttpBackend::Finished finished) {
    return std::make_unique<CurlHttpBackend>(std::move(finished));
}

}  // namespace pm::network
