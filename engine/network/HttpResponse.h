#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"

namespace pm::network {

// The answer to one request, filled on the worker thread and read on the main thread.
class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : _request(request) {}

    // The request this answers (kept alive with the response).
    HttpRequest* getHttpRequest() const { return _request.get(); }
    // True when the transfer completed with a 2xx status.
    bool isSucceed() const { return _succeed; }
    // The HTTP status code, 0 when no answer came.
    long getResponseCode() const { return _responseCode; }
    // The raw header bytes as received, status line included, not NUL-terminated.
    std::vector<char>* getResponseHeader() { return &_responseHeader; }
    // The body bytes, not NUL-terminated.
    std::vector<char>* getResponseData() { return &_responseData; }
    // Why the request failed; empty on success.
    const char* getErrorBuffer() const { return _errorBuffer.c_str(); }

    void setSucceed(bool succeed) { _succeed = succeed; }
    void setResponseCode(long code) { _responseCode = code; }
    void setErrorBuffer(const std::string& error) { _errorBuffer = error; }

private:
    RefPtr<HttpRequest> _request;
    bool _succeed = false;
    long _responseCode = 0;
    std::vector<char> _responseHeader;
    std::vector<char> _responseData;
    std::string _errorBuffer;
};

}  // namespace pm::network
