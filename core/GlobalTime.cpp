// Global's share of time keeping: conversions and the network time from a server's Date header.
#include <algorithm>
#include <limits>

#include "core/Global.h"
#include "core/TimeKeeping.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/network/HttpClient.h"

tTimeSeperatePara Global::genTimeSeperateParaByString(const std::string& text) {
    return TimeKeeping::parseTimeText(text);
}

int Global::getIntervalBetween(const tTimeSeperatePara& a, const tTimeSeperatePara& b) {
    return TimeKeeping::intervalBetween(a, b);
}

int64_t Global::getSecondsByTimeString(const std::string& text) {
    return TimeKeeping::secondsByTimeText(text);
}

std::string Global::getTimeStringBySeconds(int64_t seconds) {
    return TimeKeeping::timeTextBySeconds(seconds);
}

int64_t Global::getNetSecondsNow() const {
    // Saturated, so a stamp never wraps round into the past (which would open the wheel for good).
    constexpr double kFar = 1e15;  // some thirty million years
    double elapsed = m_netElapsed;
    if (!(elapsed > 0)) elapsed = 0;  // NaN too
    if (elapsed > kFar) elapsed = kFar;
    const int64_t whole = static_cast<int64_t>(elapsed);
    if (m_netSeconds > std::numeric_limits<int64_t>::max() - whole)
        return std::numeric_limits<int64_t>::max();
    return m_netSeconds + whole;
}

void Global::requestNetworkTime() {
    if (TimeKeeping::timeUrl().empty()) {
        pm::log(pm::LogLevel::Debug, "time", "no time server is asked (--time-url none)");
        return;
    }
    auto request = pm::RefPtr<pm::network::HttpRequest>::adopt(new pm::network::HttpRequest());
    request->setRequestType(pm::network::HttpRequest::Type::GET);
    request->setUrl(TimeKeeping::timeUrl());
    // Only the Date header is read: a long or endless body must cost neither memory nor the time.
    request->setHeadersOnly(true);
    // Global lives for the whole run, so the call-back can hold it plainly.
    request->setResponseCallback(
        [this](pm::network::HttpClient* client, pm::network::HttpResponse* response) {
            onHttpRequestCompleted(client, response);
        });
    pm::network::HttpClient::getInstance()->send(request);
}

namespace {

void logFailure(const char* error) {
    pm::log(pm::LogLevel::Warning, "time", "response failed");
    pm::log(pm::LogLevel::Warning, "time", "error buffer: %s", error);
}

}  // namespace

void Global::onHttpRequestCompleted(pm::network::HttpClient*, pm::network::HttpResponse* response) {
    if (!response) return;
    if (!response->isSucceed()) {
        logFailure(response->getErrorBuffer());
        return;
    }
    const std::vector<char>* bytes = response->getResponseHeader();
    const std::string headers(bytes->begin(), bytes->end());
    resolveNetworkTimeStr(TimeKeeping::extractDateField(headers));
}

void Global::resolveNetworkTimeStr(const std::string& text) {
    const std::string timeText = TimeKeeping::dateFieldToTimeText(text);
    // Without a whole Date the answer is as good as none: never post a time made of stray bytes.
    if (timeText.empty()) {
        logFailure("no usable Date header");
        return;
    }
    pm::NotificationCenter::getInstance()->postNotification(kNotificationNetworkTime,
                                                            TimeText::create(timeText));
}
