#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace pm::network {

class HttpClient;
class HttpResponse;

// Called on the main thread with the answer; the client releases both objects afterwards.
using ccHttpRequestCallback = std::function<void(HttpClient* client, HttpResponse* response)>;

// One HTTP request. The client retains it from send() until its call-back has run.
class HttpRequest : public Ref {
public:
    enum class Type { GET, UNKNOWN };

    HttpRequest() = default;

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }
    // Only http:// and https:// URLs are fetched.
    void setUrl(const std::string& url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    // A free label, handed back unchanged with the response.
    void setTag(const std::string& tag) { _tag = tag; }
    const std::string& getTag() const { return _tag; }
    // Extra header lines ("Name: value").
    void setHeaders(const std::vector<std::string>& headers) { _headers = headers; }
    const std::vector<std::string>& getHeaders() const { return _headers; }
    // Reads the headers only: the transfer ends at the first byte of the body, which stays empty.
    void setHeadersOnly(bool headersOnly) { _headersOnly = headersOnly; }
    bool isHeadersOnly() const { return _headersOnly; }
    void setResponseCallback(ccHttpRequestCallback callback) { _callback = std::move(callback); }
    const ccHttpRequestCallback& getCallback() const { return _callback; }

private:
    Type _type = Type::UNKNOWN;
    std::string _url;
    std::string _tag;
    std::vector<std::string> _headers;
    bool _headersOnly = false;
    ccHttpRequestCallback _callback;
};

}  // namespace pm::network
