// Loading pages over HTTP from a local server and from disk, failures, halting.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "eventually.h"
#include "local_http_server.h"
#include "page_fetch.h"
#include "test_env.h"
#include "test_servers.h"

namespace {

using browser::FetchOptions;
using browser::FetchPage;
using browser::Page;
using browser::PageLoader;

const char* kPage = "<html><head><title>  Fish &amp;\n Chips </title></head><body><p>Fresh   fish</p></body></html>";

// The pages a loader reports, and a wait for the nth with a deadline.
struct Reports {
  std::mutex m;
  std::condition_variable cv;
  std::vector<Page> pages;
  PageLoader::Done Recorder() {
    return [this](const Page& p) {
      std::lock_guard<std::mutex> lock(m);
      pages.push_back(p);
      cv.notify_all();
    };
  }
  bool WaitFor(size_t n) {
    std::unique_lock<std::mutex> lock(m);
    return cv.wait_for(lock, std::chrono::seconds(30), [&] { return pages.size() >= n; });
  }
};


TEST(PageFetch, HttpPageFollowsRedirectsAndShowsTitleAndText) {
  testenv::LocalHttpServer server;
  server.Route("/page", testenv::LocalHttpServer::Html(kPage));
  server.Route("/moved", "HTTP/1.1 302 Found\r\nLocation: /page\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  server.Route("/plain", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 9\r\n\r\njust text");
  std::atomic<bool> halt{false};

  Page page = FetchPage(server.Url("/moved"), halt, FetchOptions());
  ASSERT_TRUE(page.loaded) << page.error;
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.finalUrl, server.Url("/page"));
  EXPECT_EQ(page.title, "Fish & Chips");
  EXPECT_EQ(page.text, "Fresh fish");

  // A page without a title is named by its address; plain text is shown as it is.
  page = FetchPage(server.Url("/plain"), halt, FetchOptions());
  ASSERT_TRUE(page.loaded);
  EXPECT_EQ(page.title, server.Url("/plain"));
  EXPECT_EQ(page.text, "just text");

  // The server's own error page is a page.
  page = FetchPage(server.Url("/nowhere"), halt, FetchOptions());
  ASSERT_TRUE(page.loaded);
  EXPECT_EQ(page.status, 404);
  EXPECT_EQ(page.title, "Not Found");
}

TEST(PageFetch, FailedLoadsSayWhyAsTheirPage) {
  int closedPort;
  {
    testenv::LocalHttpServer gone;
    closedPort = std::stoi(gone.Url("").substr(17));
  }
  std::atomic<bool> halt{false};
  struct Case {
    std::string url;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(closedPort) + "/"},
      {"ftp://127.0.0.1/file"},
      {"file:///no/such/file.html"},
      {"file://otherhost/etc/hosts"},
      {"not a url"},
  };
  for (const auto& c : cases) {
    Page page = FetchPage(c.url, halt, FetchOptions());
    EXPECT_FALSE(page.loaded) << c.url;
    EXPECT_FALSE(page.error.empty()) << c.url;
    EXPECT_NE(page.text.find(c.url), std::string::npos) << page.text;
    EXPECT_NE(page.text.find(page.error), std::string::npos) << page.text;
  }
}

TEST(PageFetch, HttpsPagesLoadOnlyWithATrustedCertificate) {
  testenv::TempDir dir;
  testnet::TestCertificates certificates;
  std::string error;
  ASSERT_TRUE(testnet::MakeTestCertificates(dir.path(), &certificates, &error)) << error;
  testnet::Nginx nginx(dir.path(), certificates);
  ASSERT_TRUE(nginx.ok()) << nginx.error();
  const std::string url = "https://localhost:" + std::to_string(nginx.tlsPort()) + "/page.html";
  std::atomic<bool> halt{false};

  testenv::ScopedEnv trusted("LUMIVANE_CA_FILE", certificates.caFile.c_str());
  Page page = FetchPage(url, halt, FetchOptions());
  ASSERT_TRUE(page.loaded) << page.error;
  EXPECT_EQ(page.title, "Page");
  // The system's trust anchors do not know the test CA.
  testenv::ScopedEnv system("LUMIVANE_CA_FILE", "");
  page = FetchPage(url, halt, FetchOptions());
  EXPECT_FALSE(page.loaded);
  EXPECT_NE(page.error.find("certificate"), std::string::npos) << page.error;
}

TEST(PageFetch, FileUrlsAreReadFromDisk) {
  testenv::TempDir tmp;
  testenv::WriteFile(tmp.file("a page.html"), kPage);
  testenv::WriteFile(tmp.file("notes.txt"), "plain <notes>");
  std::atomic<bool> halt{false};
  for (const std::string& url : {"file://" + tmp.file("a%20page.html"), "file://localhost" + tmp.file("a page.html"),
                                 "file:" + tmp.file("a page.html")}) {
    Page page = FetchPage(url, halt, FetchOptions());
    ASSERT_TRUE(page.loaded) << url << ": " << page.error;
    EXPECT_EQ(page.title, "Fish & Chips");
    EXPECT_EQ(page.text, "Fresh fish");
  }
  Page text = FetchPage("file://" + tmp.file("notes.txt"), halt, FetchOptions());
  ASSERT_TRUE(text.loaded);
  EXPECT_EQ(text.text, "plain <notes>");
}

// A load waits on a server that stops sending: Halt ends it at once, a new load
// replaces it, and the idle time-out ends it when nobody halts.
TEST(PageFetch, StalledLoadIsHaltedReplacedOrTimedOut) {
  testenv::LocalHttpServer server;
  server.Stall("/stall", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1000\r\n\r\n<title>Half");
  server.Route("/page", testenv::LocalHttpServer::Html(kPage));

  Reports reports;
  std::vector<Page>& done = reports.pages;
  auto record = reports.Recorder();
  auto waitFor = [&](size_t n) { return reports.WaitFor(n); };

  PageLoader loader;
  loader.Load(server.Url("/stall"), record);
  ASSERT_TRUE(testenv::Eventually([&] { return server.requests() >= 1; }));
  loader.Halt();
  ASSERT_TRUE(waitFor(1));
  EXPECT_TRUE(done[0].halted);
  EXPECT_FALSE(loader.Loading());

  // The replaced load is abandoned: only the page asked for last is reported.
  loader.Load(server.Url("/stall"), record);
  ASSERT_TRUE(testenv::Eventually([&] { return server.requests() >= 2; }));
  loader.Load(server.Url("/page"), record);
  ASSERT_TRUE(waitFor(2));
  EXPECT_TRUE(done[1].loaded);
  EXPECT_EQ(done[1].title, "Fish & Chips");

  FetchOptions quick;
  quick.idleTimeoutMs = 1000;
  std::atomic<bool> halt{false};
  Page page = FetchPage(server.Url("/stall"), halt, quick);
  EXPECT_FALSE(page.loaded);
  EXPECT_FALSE(page.halted);
  EXPECT_FALSE(page.error.empty());
}

// A hostile page of 2 MB of "&" is read in time linear in its size, and a load
// started while a page is being read never waits for the old one.
TEST(PageFetch, HostilePageIsReadInBoundedTimeAndNeverHoldsUpANewLoad) {
  testenv::TempDir tmp;
  const std::string ampersands(2u << 20, '&');
  testenv::WriteFile(tmp.file("amp.html"), "<html><title>&&&</title>" + ampersands);
  testenv::WriteFile(tmp.file("small.html"), kPage);

  Reports reports;
  std::vector<Page>& done = reports.pages;
  auto record = reports.Recorder();
  auto waitFor = [&](size_t n) { return reports.WaitFor(n); };

  PageLoader loader;
  loader.Load("file://" + tmp.file("amp.html"), record);
  ASSERT_TRUE(waitFor(1));
  ASSERT_TRUE(done[0].loaded) << done[0].error;
  EXPECT_EQ(done[0].title, "&&&");
  EXPECT_EQ(done[0].text, ampersands);

  // Back to back: the big page is abandoned and the small one shown.
  loader.Load("file://" + tmp.file("amp.html"), record);
  loader.Load("file://" + tmp.file("small.html"), record);
  ASSERT_TRUE(waitFor(2));
  EXPECT_EQ(done[1].title, "Fish & Chips");
  EXPECT_FALSE(loader.Loading());
}

}  // namespace
