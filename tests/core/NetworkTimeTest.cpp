/*
 * Sends the game's network time request through the real curl backend to a local HTTP server and
 * checks what comes out. A usable date header ends as a TimeText posted under
 * kNotificationNetworkTime, which the fixture collects in m_posted; a failure ends as log lines,
 * which it collects in m_log. Responses are handled on the test's own thread, so request() has to
 * pump the client until nothing is pending. The URL, log sink, backend factory and client are
 * global, and the fixture puts them back or drops them after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/Global.h"
#include "core/TimeKeeping.h"
#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/base/Ref.h"
#include "engine/network/HttpClient.h"
#include "engine/network/curl/CurlHttpBackend.h"
#include "tests/support/LocalHttpServer.h"

using testsupport::LocalHttpServer;

namespace {

// An observer is registered under a Ref, which the fixture is not, so this empty one stands in for
// it.
struct Observer : pm::Ref {};

class NetworkTime : public ::testing::Test {
protected:
    void SetUp() override {
        pm::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        m_observer = new Observer();
        pm::NotificationCenter::getInstance()->addObserver(
            m_observer,
            [this](pm::Ref* object) {
                // An object of another type is recorded as a marker text, so the comparison fails
                // with a readable value instead of a null pointer being used.
                auto* text = dynamic_cast<TimeText*>(object);
                m_posted.push_back(text ? text->getString() : std::string("<not a time text>"));
            },
            kNotificationNetworkTime, nullptr);
        m_savedUrl = TimeKeeping::timeUrl();
        // An existing client goes before the factory changes, so that the one request() creates is
        // built with the curl backend.
        pm::network::HttpClient::destroyInstance();
        pm::network::HttpClient::setBackendFactory(pm::network::createCurlHttpBackend);
    }
    void TearDown() override {
        // The callback and the log sink both capture the fixture, so they have to be gone before
        // it is destroyed. The observer is unregistered before its release, while the pointer is
        // still valid.
        pm::NotificationCenter::getInstance()->removeAllObservers(m_observer);
        m_observer->release();
        pm::setLogSink(nullptr);
        TimeKeeping::setTimeUrl(m_savedUrl);
        pm::network::HttpClient::destroyInstance();
        pm::network::HttpClient::setBackendFactory(nullptr);
        // No frame runs here, so the posted time texts wait in the pool.
        pm::AutoreleasePool::getInstance()->clear();
    }

    // Asks for the time at url and waits for the answer to be handled.
    void request(const std::string& url) {
        // Set before the request is made, since the request takes no URL of its own.
        TimeKeeping::setTimeUrl(url);
        auto* client = pm::network::HttpClient::getInstance();
        Global::GetInstance()->requestNetworkTime();
        // Bounded so a broken client fails the test instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (client->pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            client->dispatchResponses();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // One more round for a response that arrived after the loop's last dispatch.
        client->dispatchResponses();
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_EQ(client->pendingCount(), 0u);
    }

    bool logged(const std::string& start) const {
        for (const auto& l : m_log) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (l.rfind(start, 0) == 0) return true;
        }
        return false;
    }

    // Each header line passed in must end with its own CRLF. The Content-Length of 2 matches the
    // "ok" body and has to change with it.
    static std::string response(const std::string& headerLines) {
        return "HTTP/1.1 200 OK\r\n" + headerLines + "Content-Length: 2\r\nConnection: close\r\n\r\nok";
    }

    std::vector<std::string> m_log;
    std::vector<std::string> m_posted;
    Observer* m_observer = nullptr;
    std::string m_savedUrl;
};

TEST_F(NetworkTime, DateHeadersFromAServerArePostedAsTimeText) {
    struct Case {
        const char* headers;
        const char* posted;
    };
    const Case cases[] = {
        {"Date: Sat, 20 Dec 2014 21:53:00 GMT\r\n", "2014-12-20 21:53:00"},
        {"Server: test\r\nDate: Fri, 11 Jul 2014 07:00:00 GMT\r\n", "2014-07-11 07:00:00"},
        {"Date: Fri, 01 Aug 2014 23:59:59 GMT\r\n", "2014-08-01 23:59:59"},
        {"date: Sat, 20 Dec 2014 21:53:00 GMT\r\n", "2014-12-20 21:53:00"},
        // The space after the colon is optional whitespace: none, several or a tab.
        {"Date:Sat, 20 Dec 2014 21:53:00 GMT\r\n", "2014-12-20 21:53:00"},
        {"Date:  Sat, 20 Dec 2014 21:53:00 GMT\r\n", "2014-12-20 21:53:00"},
        {"Date:\t Sat, 20 Dec 2014 21:53:00 GMT\r\n", "2014-12-20 21:53:00"},
    };
    for (const Case& c : cases) {
        LocalHttpServer server(response(c.headers));
        // The cases share one fixture, so the earlier text has to go before the size check below
        // can mean one post per request.
        m_posted.clear();
        request(server.url());
        EXPECT_EQ(server.requests(), 1);
        ASSERT_EQ(m_posted.size(), 1u) << c.headers;
        EXPECT_EQ(m_posted[0], c.posted);
    }
    // The log is not cleared between the cases, so this one check covers them all.
    EXPECT_FALSE(logged("response failed"));
}

// Waiting for the whole body would run into the deadline in request(). Ending the transfer after
// the headers must still count as success and post the time once.
TEST_F(NetworkTime, OnlyTheHeadersAreRead) {
    // An endless body must not fill the memory, and a slow one must not cost the time.
    for (const auto tail : {LocalHttpServer::Tail::kEndless, LocalHttpServer::Tail::kTrickle}) {
        LocalHttpServer server([tail](const std::string&) {
            return LocalHttpServer::Reply{"HTTP/1.1 200 OK\r\nDate: Sat, 20 Dec 2014 21:53:00 GMT\r\n\r\n",
                                          false, tail};
        });
        m_posted.clear();
        request(server.url());
        ASSERT_EQ(m_posted.size(), 1u);
        EXPECT_EQ(m_posted[0], "2014-12-20 21:53:00");
    }
}

TEST_F(NetworkTime, AnswerWithoutAUsableDateIsAFailedRequest) {
    const char* cases[] = {
        "Server: test\r\n",
        "Date: Sat, 20 Dec\r\n",
        "Date: Sat, 20 Dec 2014\r\n",
        "Date: yesterday, around noon or so, GMT\r\n",
        "Date: Sat, 20 Dec 2014 21:53\r\n",
    };
    // Only the log is cleared per case. The posted list has to stay empty over the whole loop, so
    // a post from an earlier case would show as well.
    for (const char* headers : cases) {
        LocalHttpServer server(response(headers));
        m_log.clear();
        request(server.url());
        EXPECT_TRUE(m_posted.empty()) << headers;
        EXPECT_TRUE(logged("response failed")) << headers;
        EXPECT_TRUE(logged("error buffer: ")) << headers;
    }
}

TEST_F(NetworkTime, RefusedConnectionLogsBothLinesAndPostsNothing) {
    request("http://127.0.0.1:" + std::to_string(LocalHttpServer::closedPort()) + "/");
    EXPECT_TRUE(m_posted.empty());
    // The exact count fixes the order and rules out further lines, unlike the prefix search used
    // in other tests.
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_EQ(m_log[0], "response failed");
    EXPECT_EQ(m_log[1].rfind("error buffer: ", 0), 0u);
    EXPECT_GT(m_log[1].size(), std::string("error buffer: ").size()) << "the client's reason is passed on";
}

TEST_F(NetworkTime, ServerErrorStatusIsAFailedRequest) {
    // The date header here is well formed, so only the 503 status can make the request fail.
    LocalHttpServer server(
        "HTTP/1.1 503 Service Unavailable\r\nDate: Sat, 20 Dec 2014 21:53:00 GMT\r\n"
        "Content-Length: 0\r\nConnection: close\r\n\r\n");
    request(server.url());
    EXPECT_TRUE(m_posted.empty());
    EXPECT_TRUE(logged("response failed"));
}

TEST_F(NetworkTime, ResolvingADateFieldPostsItsTimeText) {
    // The trailing carriage return is kept on purpose: a field cut from real headers still carries
    // it. The second call must post nothing, which leaves the size at 1.
    Global::GetInstance()->resolveNetworkTimeStr("20 Dec 2014 21:53:00 GMT\r");
    Global::GetInstance()->resolveNetworkTimeStr("garbage");
    ASSERT_EQ(m_posted.size(), 1u);
    EXPECT_EQ(m_posted[0], "2014-12-20 21:53:00");
}

}  // namespace
