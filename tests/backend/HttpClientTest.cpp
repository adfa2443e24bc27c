/*
 * Runs the HTTP client with its libcurl backend against a small server on this machine and checks
 * what a response callback sees. get() queues a request whose callback copies the response into an
 * Answer owned by the test. Nothing reaches that Answer until the test's thread calls
 * dispatchResponses() or runs the director's frame loop, so tests pump first and check afterwards.
 * The client is a singleton shared by all helpers; TearDown destroys it, so the next test starts
 * with a new one and default time-outs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/network/curl/CurlHttpBackend.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using pm::network::HttpClient;
using pm::network::HttpRequest;
using pm::network::HttpResponse;

using testsupport::LocalHttpServer;

// HTTP/1.0 answers: /ok 200 with a Date header, /missing 404, /slow holds the connection open
// without answering until the server stops.
LocalHttpServer::Reply route(const std::string& request) {
    // rfind with position 0 is a prefix test. The space after the path makes it match whole: "GET
    // /okay " falls through to the 404.
    if (request.rfind("GET /ok ", 0) == 0) {
        return {"HTTP/1.0 200 OK\r\nDate: Sat, 20 Dec 2014 21:53:00 GMT\r\nContent-Length: 5\r\n\r\nhello",
                false};
    }
    if (request.rfind("GET /slow ", 0) == 0) return {"", true};
    return {"HTTP/1.0 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", false};
}

struct Answer {
    bool done = false;
    bool succeed = false;
    // Stays -1 until a callback runs, which keeps "never answered" apart from 0, the code of a
    // request that got no HTTP status.
    long code = -1;
    std::string header, body, error, tag;
    std::thread::id thread;
};

// The libcurl backend against a server on this machine.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { HttpClient::setBackendFactory(pm::network::createCurlHttpBackend); }
    void TearDown() override {
        // The client goes before the factory is cleared and before the director, while the server
        // member is still up: gtest destroys the fixture only after TearDown.
        HttpClient::destroyInstance();
        HttpClient::setBackendFactory(nullptr);
        pm::Director::destroyInstance();
    }

    void get(const std::string& url, Answer* answer, const std::string& tag = "") {
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(url);
        request->setTag(tag);
        // The callback holds a bare pointer, so the Answer must live until the callback has run or
        // the client is destroyed. Header and body are copied out as strings for checks made after
        // the response is gone.
        request->setResponseCallback([answer](HttpClient*, HttpResponse* r) {
            answer->done = true;
            answer->succeed = r->isSucceed();
            answer->code = r->getResponseCode();
            answer->header.assign(r->getResponseHeader()->begin(), r->getResponseHeader()->end());
            answer->body.assign(r->getResponseData()->begin(), r->getResponseData()->end());
            answer->error = r->getErrorBuffer();
            answer->tag = r->getHttpRequest()->getTag();
            answer->thread = std::this_thread::get_id();
        });
        HttpClient::getInstance()->send(request);
        // Gives up the reference from new. The callback still reads the tag from the request
        // later, so the client has to keep it alive in the meantime.
        request->release();
    }

    // Delivers answers on this thread until `done` holds (or about 15 s pass).
    void pumpUntil(const std::function<bool()>& done) {
        // Returns silently when the time is up, so callers check the answer themselves. The second
        // done() test skips the last sleep once the answer is in.
        for (int i = 0; i < 1500 && !done(); ++i) {
            HttpClient::getInstance()->dispatchResponses();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    LocalHttpServer server{route};
};

TEST_F(HttpClientTest, AnswersCarryStatusHeadersBodyAndError) {
    struct Case {
        std::string path;
        bool succeed;
        long code;
        std::string body;
    };
    // A 404 counts as a failure, yet its status and body still reach the callback.
    const Case cases[] = {
        {"/ok", true, 200, "hello"},
        {"/missing", false, 404, "gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Answer answer;
        get(server.url(c.path), &answer, c.path);
        pumpUntil([&] { return answer.done; });
        ASSERT_TRUE(answer.done);
        EXPECT_EQ(answer.succeed, c.succeed);
        EXPECT_EQ(answer.code, c.code);
        EXPECT_EQ(answer.body, c.body);
        EXPECT_EQ(answer.tag, c.path);
        EXPECT_EQ(answer.thread, std::this_thread::get_id());
        // The error text is empty exactly when the request succeeded.
        EXPECT_EQ(answer.error.empty(), c.succeed);
        EXPECT_EQ(answer.header.rfind("HTTP/1.0 " + std::to_string(c.code), 0), 0u);
    }
}

TEST_F(HttpClientTest, DateHeaderArrivesAsRawBytes) {
    Answer answer;
    get(server.url("/ok"), &answer);
    pumpUntil([&] { return answer.done; });
    size_t at = answer.header.find("Date");
    // Must stop here when the header is absent: npos + 11 wraps round to 10, and substr would then
    // read an unrelated place or throw.
    ASSERT_NE(at, std::string::npos);
    // "Date: Sat, " is 11 characters long. The 25 taken after it are the 24 of the date and the
    // carriage return, so line ends are delivered unstripped.
    EXPECT_EQ(answer.header.substr(at + 11, 25), "20 Dec 2014 21:53:00 GMT\r");
}

TEST_F(HttpClientTest, RefusedConnectionFailsWithAnError) {
    Answer answer;
    get("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/", &answer);
    pumpUntil([&] { return answer.done; });
    ASSERT_TRUE(answer.done);
    EXPECT_FALSE(answer.succeed);
    // No HTTP status line ever came, so the code is 0 and the reason is in the error text alone.
    EXPECT_EQ(answer.code, 0);
    EXPECT_FALSE(answer.error.empty());
}

// libcurl supports file: URLs by default, so the refusal has to come from how it is set up. The
// empty body checks that no local file contents reach the callback.
TEST_F(HttpClientTest, NonHttpSchemesAreRefused) {
    Answer answer;
    get("file:///etc/hostname", &answer);
    pumpUntil([&] { return answer.done; });
    ASSERT_TRUE(answer.done);
    EXPECT_FALSE(answer.succeed);
    EXPECT_TRUE(answer.body.empty());
}

TEST_F(HttpClientTest, SlowServerTimesOutWithoutHoldingUpOtherRequests) {
    EXPECT_EQ(HttpClient::getInstance()->getTimeoutForRead(), 10);
    // Lowered from the default 10 to keep the test short, and set before the requests go out
    // because a transfer carries its time-outs with it.
    HttpClient::getInstance()->setTimeoutForRead(1);
    Answer slow, fast;
    get(server.url("/slow"), &slow);
    get(server.url("/ok"), &fast);
    pumpUntil([&] { return fast.done; });
    EXPECT_TRUE(fast.succeed);
    // /slow was sent first and is still open when /ok is answered, so requests do not queue behind
    // one another.
    EXPECT_FALSE(slow.done);
    pumpUntil([&] { return slow.done; });
    ASSERT_TRUE(slow.done);
    EXPECT_FALSE(slow.succeed);
    EXPECT_NE(slow.error.find("timed out"), std::string::npos) << slow.error;
}

TEST_F(HttpClientTest, AnswersWaitForTheMainThread) {
    Answer answer;
    get(server.url("/ok"), &answer);
    // Long enough for the local answer to arrive while nobody dispatches.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(answer.done);  // received by now, but only delivered on dispatch
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 1u);
    pumpUntil([&] { return answer.done; });
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

TEST_F(HttpClientTest, TheDirectorsFrameLoopDeliversAnswers) {
    Answer answer;
    get(server.url("/ok"), &answer);
    // dispatchResponses() is not called here, so the delivery can only come from mainLoop. The
    // loop gives up after about 5 s.
    for (int i = 0; i < 500 && !answer.done; ++i) {
        pm::Director::getInstance()->mainLoop(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(answer.done);
    EXPECT_TRUE(answer.succeed);
}

TEST_F(HttpClientTest, ShuttingDownWithARequestInFlightIsClean) {
    Answer answer;
    get(server.url("/slow"), &answer);
    // Gives the request time to reach the server, so that the client is destroyed with a transfer
    // really open.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto start = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    // /slow gives no answer and the read time-out is 10 by default, so finishing within 5 s shows
    // that destruction does not wait for the transfer to end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(answer.done);  // a call-back into a shut-down app never runs
    // A new client works after the old one is gone.
    Answer later;
    get(server.url("/ok"), &later);
    pumpUntil([&] { return later.done; });
    EXPECT_TRUE(later.succeed);
}

TEST_F(HttpClientTest, ACallBackMayShutTheClientDown) {
    Answer first, second;
    get(server.url("/ok"), &first);
    get(server.url("/ok"), &second);
    // Lets the first two answers arrive before the third request is sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(server.url("/ok"));
    bool ran = false;
    request->setResponseCallback([&ran](HttpClient*, HttpResponse*) {
        ran = true;
        // Destroys the client while its own dispatchResponses() is still on the stack, so that
        // method must not touch the client once a callback returns. `ran` is set first because
        // this closure may go with the request.
        HttpClient::destroyInstance();
    });
    HttpClient::getInstance()->send(request);
    request->release();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    HttpClient::getInstance()->dispatchResponses();
    EXPECT_TRUE(ran);
}

}  // namespace
