// The engine's own half of HTTP: what counts as success, the main-thread delivery and shutting
// down, over a backend the test answers for, and the null backend.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Director.h"
#include "engine/network/HttpClient.h"

namespace {

using pm::network::HttpBackend;
using pm::network::HttpClient;
using pm::network::HttpRequest;
using pm::network::HttpResponse;
using pm::network::HttpTransfer;

// Keeps what it is asked to fetch; the test answers each one, from whatever thread it likes.
struct Held {
    // Handed over by the client when it makes the backend; calling it with a transfer reports that
    // transfer as over.
    HttpBackend::Finished finished;
    // In order of start. An answered transfer leaves a null slot behind, so the indices of the
    // others do not shift.
    std::vector<std::unique_ptr<HttpTransfer>> started;
    int polls = 0;
};

// Starts nothing on the network: a transfer stays in Held until answer() sends it back. Held
// belongs to the fixture, so tests can still read it after the client has destroyed this backend.
class HeldBackend : public HttpBackend {
public:
    explicit HeldBackend(Held* held) : _held(held) {}
    void start(std::unique_ptr<HttpTransfer> t) override { _held->started.push_back(std::move(t)); }
    void poll() override { ++_held->polls; }

private:
    Held* _held;
};

struct Answer {
    // A count rather than a flag, so that a second delivery of the same answer shows up.
    int calls = 0;
    bool succeed = false;
    long code = -1;
    std::string header, body, error;
};

class HttpFrontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops any client left from an earlier test, which would otherwise live on with a
        // different backend.
        HttpClient::destroyInstance();
        HttpClient::setBackendFactory([this](HttpBackend::Finished finished) {
            held.finished = std::move(finished);
            return std::make_unique<HeldBackend>(&held);
        });
    }
    void TearDown() override {
        // The client and its backend go first, while `held` still exists. The factory captures
        // `this`, so it must be cleared before the fixture dies.
        HttpClient::destroyInstance();
        HttpClient::setBackendFactory(nullptr);
        pm::Director::destroyInstance();
    }

    // Every request carries the same URL, header line and headers-only flag, which the test of
    // what the backend receives compares against.
    void send(Answer* answer, HttpRequest::Type type = HttpRequest::Type::GET) {
        auto* request = new HttpRequest();
        request->setRequestType(type);
        request->setUrl("http://example.invalid/");
        request->setHeaders({"Accept: */*"});
        request->setHeadersOnly(true);
        request->setResponseCallback([answer](HttpClient*, HttpResponse* r) {
            ++answer->calls;
            answer->succeed = r->isSucceed();
            answer->code = r->getResponseCode();
            answer->header.assign(r->getResponseHeader()->begin(), r->getResponseHeader()->end());
            answer->body.assign(r->getResponseData()->begin(), r->getResponseData()->end());
            answer->error = r->getErrorBuffer();
        });
        HttpClient::getInstance()->send(request);
        request->release();
    }

    // Answers the n-th transfer started.
    void answer(size_t n, long code, const std::string& error, const std::string& body = "") {
        // at() throws if no n-th transfer was started. Each transfer can be answered only once,
        // since the move leaves a null pointer in its slot.
        std::unique_ptr<HttpTransfer> t = std::move(held.started.at(n));
        t->code = code;
        t->error = error;
        t->header.assign({'H'});
        t->body.assign(body.begin(), body.end());
        // Passes ownership back to the client. This only queues the answer; the callback waits for
        // the next delivery.
        held.finished(std::move(t));
    }

    Held held;
};

TEST_F(HttpFrontTest, OnlyA2xxAnswerSucceedsAndEveryFailureSaysWhy) {
    struct Case {
        long code;
        std::string backendError;
        bool succeed;
        std::string error;
    };
    // The backend's own error decides first: 200 with "response too large" fails and keeps that
    // text. With no backend error, a code outside 2xx fails and gets a text made from it, such as
    // "HTTP status 301".
    const Case cases[] = {
        {200, "", true, ""},
        {204, "", true, ""},
        {301, "", false, "HTTP status 301"},
        {404, "", false, "HTTP status 404"},
        {503, "", false, "HTTP status 503"},
        {0, "Connection refused", false, "Connection refused"},
        {200, "response too large", false, "response too large"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << c.code << " " << c.backendError);
        Answer a;
        send(&a);
        // One client serves all passes and each pass starts one transfer, so pass i answers slot
        // i.
        answer(i, c.code, c.backendError, "body");
        HttpClient::getInstance()->dispatchResponses();
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(a.succeed, c.succeed);
        EXPECT_EQ(a.code, c.code);
        EXPECT_EQ(a.error, c.error);
        // Header and body are delivered for failures too.
        EXPECT_EQ(a.header, "H");
        EXPECT_EQ(a.body, "body");
    }
}

TEST_F(HttpFrontTest, TheBackendGetsTheRequestAndTheClientsTimeOuts) {
    HttpClient::getInstance()->setTimeoutForConnect(3);
    HttpClient::getInstance()->setTimeoutForRead(7);
    Answer a;
    send(&a);
    ASSERT_EQ(held.started.size(), 1u);
    const HttpTransfer& t = *held.started[0];
    EXPECT_EQ(t.url, "http://example.invalid/");
    EXPECT_EQ(t.headers, std::vector<std::string>{"Accept: */*"});
    EXPECT_TRUE(t.headersOnly);
    // The time-outs are set on the client, not the request, and are copied into the transfer by
    // send().
    EXPECT_EQ(t.connectTimeout, 3);
    EXPECT_EQ(t.readTimeout, 7);
    EXPECT_EQ(held.polls, 1);  // the backend's main-thread turn comes with each request and delivery
    HttpClient::getInstance()->dispatchResponses();
    EXPECT_EQ(held.polls, 2);
}

TEST_F(HttpFrontTest, AnUnsupportedTypeIsAnsweredWithoutTheBackend) {
    Answer a;
    send(&a, HttpRequest::Type::UNKNOWN);
    EXPECT_TRUE(held.started.empty());
    EXPECT_EQ(a.calls, 0);  // not before the next delivery
    // The client queues this failure itself, and it goes through the same delivery as a real
    // answer. The return value is the number of answers delivered.
    EXPECT_EQ(HttpClient::getInstance()->dispatchResponses(), 1u);
    EXPECT_EQ(a.error, "unsupported request type");
    EXPECT_FALSE(a.succeed);
}

TEST_F(HttpFrontTest, AnswersFromAnotherThreadWaitForTheDeliveryAndComeInTheirOrder) {
    Answer a, b;
    send(&a);
    send(&b);
    // Answers in reverse: transfer 1 (b) gets 200 first, then transfer 0 (a) gets 404. The codes
    // differ so that a mix-up between the two callbacks would show below.
    std::thread worker([this] {
        answer(1, 200, "");
        answer(0, 404, "");
    });
    // Both answers are queued once the join returns, so the checks that follow do not race with
    // the worker.
    worker.join();
    EXPECT_EQ(a.calls + b.calls, 0);
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 2u);
    // The frame loop delivers them.
    pm::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(a.code, 404);
    EXPECT_EQ(b.code, 200);
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

TEST_F(HttpFrontTest, AnswersNotDeliveredWhenTheClientGoesAreDropped) {
    Answer a, b;
    send(&a);
    send(&b);
    // Leaves one request answered but undelivered and the other still open when the client goes;
    // neither callback may run.
    answer(0, 200, "");
    HttpClient::destroyInstance();
    EXPECT_EQ(a.calls + b.calls, 0);
}

// Uses no fixture and sets no factory, so the client falls back to its null backend.
TEST(NullHttpBackend, EveryRequestFailsOnTheNextDelivery) {
    HttpClient::destroyInstance();
    bool ran = false;
    std::string error;
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl("http://example.invalid/");
    request->setResponseCallback([&](HttpClient*, HttpResponse* r) {
        ran = true;
        error = r->getErrorBuffer();
        EXPECT_FALSE(r->isSucceed());
        EXPECT_EQ(r->getResponseCode(), 0);
    });
    HttpClient::getInstance()->send(request);
    request->release();
    // The failure is not reported from inside send(), so a caller never sees its callback run
    // before send() returns.
    EXPECT_FALSE(ran);
    HttpClient::getInstance()->dispatchResponses();
    EXPECT_TRUE(ran);
    EXPECT_EQ(error, "no network");
    // Without a fixture there is no TearDown, so the singletons are destroyed by hand to leave
    // nothing for the next test.
    HttpClient::destroyInstance();
    pm::Director::destroyInstance();
}

}  // namespace
