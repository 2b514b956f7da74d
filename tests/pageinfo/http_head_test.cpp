#include "http_head.h"
#include "http_connection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "pmdos.h"
#include "test_env.h"
#include "test_servers.h"

namespace {

using testnet::Answer;
using testnet::ScriptedServer;

const char kPageDate[] = "Sun, 06 Nov 1994 08:49:37 GMT";

const char kExpectedRequestTail[] =
    "Accept: */*; q=0.300\r\nAccept: application/octet-stream; q=0.100\r\nAccept: text/plain\r\n"
    "Accept: text/html\r\nAccept: text/map\r\nAccept: application/rsu\r\nAccept: application/inf\r\n"
    "Accept: text/plain\r\nAccept: audio/x-wav\r\nAccept: audio/x-aiff\r\nAccept: audio/basic\r\n"
    "Accept: video/avs-video\r\nAccept: video/x-msvideo\r\nAccept: video/quicktime\r\nAccept: video/mpeg\r\n"
    "Accept: image/x-bitmap\r\nAccept: image/bmp\r\nAccept: image/tiff\r\nAccept: image/jpeg\r\n"
    "Accept: image/gif\r\nAccept: image/map\r\nAccept: application/editor\r\n"
    "User-Agent: Lumivane 2.0\r\n\r\n\r\n";

struct Request : HeadRequest {
  explicit Request(const std::string& address) : HeadRequest{} {
    std::snprintf(url, sizeof url, "%s", address.c_str());
  }
};

std::string Url(int port, const std::string& path, const char* scheme = "http") {
  return std::string(scheme) + "://localhost:" + std::to_string(port) + path;
}

class HttpHeadTest : public ::testing::Test {
 protected:
  void StartNginx() {
    std::string error;
    ASSERT_TRUE(testnet::MakeTestCertificates(dir.path(), &certificates, &error)) << error;
    nginx = std::make_unique<testnet::Nginx>(dir.path(), certificates);
    ASSERT_TRUE(nginx->ok()) << nginx->error();
  }
  void StartProxy() {
    proxy = std::make_unique<testnet::Tinyproxy>(dir.path());
    ASSERT_TRUE(proxy->ok()) << proxy->error();
    proxyPort = std::to_string(proxy->port());
  }
  void UseProxy(Request& request, const char* ignore) {
    request.proxyEnabled = 1;
    request.proxyServer = "127.0.0.1";
    request.proxyPort = proxyPort.c_str();
    request.proxyIgnore = ignore;
  }
  void TrustTestCa() { setenv(kTrustAnchorsVariable, certificates.caFile.c_str(), 1); }

  testenv::TempDir dir;
  testenv::MessageBoxRecorder boxes;
  testnet::TestCertificates certificates;
  std::unique_ptr<testnet::Nginx> nginx;
  std::unique_ptr<testnet::Tinyproxy> proxy;
  std::string proxyPort;
};

TEST_F(HttpHeadTest, SendsTheRequestByteForByte) {
  ScriptedServer server(Answer("HTTP/1.0 200 OK\r\n\r\n"));
  Request request("http://Localhost:" + std::to_string(server.port()) + "/a/b?x=1%20y");
  ASSERT_EQ(HttpHead(&request), 1);
  ASSERT_EQ(server.requests().size(), 1u);
  const std::string expected = "HEAD /a/b?x=1%20y HTTP/1.0\r\nHost: localhost:" + std::to_string(server.port()) +
                               "\r\n" + kExpectedRequestTail;
  EXPECT_EQ(server.requests()[0], expected);
}

TEST_F(HttpHeadTest, AsksNginxForThePageHeaders) {
  ASSERT_NO_FATAL_FAILURE(StartNginx());
  const int port = nginx->port();
  const std::string host = "localhost:" + std::to_string(port);
  struct Row {
    std::string url;
    std::string logged;  // request line as nginx saw it
    LONG status;
    const char* lastModified;
  } rows[] = {
      {"http://LOCALHOST:" + std::to_string(port) + "/page.html?x=1", "HEAD /page.html?x=1 HTTP/1.0", 200, kPageDate},
      {"http://localhost:" + std::to_string(port), "HEAD / HTTP/1.0", 200, kPageDate},
      {Url(port, "/a%20b"), "HEAD /a%20b HTTP/1.0", 404, ""},
  };
  for (const Row& row : rows) {
    Request request(row.url);
    EXPECT_EQ(HttpHead(&request), 1) << row.url;
    EXPECT_EQ(request.statusCode, row.status) << row.url;
    EXPECT_STREQ(request.lastModified, row.lastModified) << row.url;
    const std::string header = request.headerText;
    EXPECT_EQ(header.rfind("HTTP/1.1 " + std::to_string(row.status), 0), 0u) << header;
    EXPECT_EQ(header.substr(header.size() - 2), "\r\n") << "the empty line ends the header text";
    EXPECT_TRUE(nginx->WaitForRequest(row.logged + "|" + host + "|Lumivane 2.0"));
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(HttpHeadTest, FollowsOneRedirect) {
  ASSERT_NO_FATAL_FAILURE(StartNginx());
  const int port = nginx->port();
  int asked = 0;
  for (const char* path : {"/absolute", "/moved", "/relative"}) {
    Request request(Url(port, path));
    ++asked;
    EXPECT_EQ(HttpHead(&request), 1) << path;
    EXPECT_EQ(request.statusCode, 200) << path;
    EXPECT_STREQ(request.url, Url(port, "/page.html").c_str()) << path;
    EXPECT_STREQ(request.lastModified, kPageDate) << path;
    EXPECT_TRUE(nginx->WaitForRequest("HEAD /page.html HTTP/1.0|localhost:" + std::to_string(port) + "|Lumivane 2.0", asked));
  }
  // A second redirect ends the request without a message.
  Request twice(Url(port, "/twice"));
  EXPECT_EQ(HttpHead(&twice), 0);
  EXPECT_EQ(twice.statusCode, 302);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(HttpHeadTest, RedirectToAnotherHostAsksThatHost) {
  ScriptedServer other(Answer("HTTP/1.0 200 OK\r\nLast-Modified:Sun, 06 Nov 1994 08:49:37 GMT \r\n\r\n"));
  const std::string target = "http://127.0.0.1:" + std::to_string(other.port()) + "/x";
  ScriptedServer first(Answer("HTTP/1.0 302 Found\r\nLocation: " + target + "\r\n\r\n"));
  Request request("http://127.0.0.1:" + std::to_string(first.port()) + "/start");
  EXPECT_EQ(HttpHead(&request), 1);
  EXPECT_STREQ(request.url, target.c_str());
  EXPECT_STREQ(request.lastModified, kPageDate);
  ASSERT_EQ(other.requests().size(), 1u);
  EXPECT_EQ(other.requests()[0].rfind("HEAD /x HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(other.port()) + "\r\n", 0), 0u);
}

TEST_F(HttpHeadTest, AsksHttpsAddressesOverVerifiedTls) {
  ASSERT_NO_FATAL_FAILURE(StartNginx());
  TrustTestCa();
  const int port = nginx->tlsPort();
  Request request(Url(port, "/page.html", "https"));
  EXPECT_EQ(HttpHead(&request), 1);
  EXPECT_EQ(request.statusCode, 200);
  EXPECT_STREQ(request.lastModified, kPageDate);
  EXPECT_TRUE(nginx->WaitForRequest("HEAD /page.html HTTP/1.0|localhost:" + std::to_string(port) + "|Lumivane 2.0"));

  // A relative redirect stays on https.
  Request relative(Url(port, "/tls-relative", "https"));
  EXPECT_EQ(HttpHead(&relative), 1);
  EXPECT_STREQ(relative.url, Url(port, "/page.html", "https").c_str());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(HttpHeadTest, RefusesUntrustedOrMisnamedCertificates) {
  ASSERT_NO_FATAL_FAILURE(StartNginx());
  const int port = nginx->tlsPort();
  // The system's trust anchors do not know the test CA.
  unsetenv(kTrustAnchorsVariable);
  Request untrusted(Url(port, "/page.html", "https"));
  EXPECT_EQ(HttpHead(&untrusted), 0);
  // The certificate names localhost, not 127.0.0.1.
  TrustTestCa();
  Request misnamed("https://127.0.0.1:" + std::to_string(port) + "/page.html");
  EXPECT_EQ(HttpHead(&misnamed), 0);
  EXPECT_EQ(boxes.texts(), std::vector<std::string>(2, kNoConnectionText));
  for (const std::string& line : nginx->Requests()) EXPECT_EQ(line.find("HEAD"), std::string::npos) << line;
}

TEST_F(HttpHeadTest, ReportsAFailedConnectionInAMessageBox) {
  testenv::ScopedEnv fast("PM_TIME_SCALE", "0.01");
  int closedPort;
  {
    ScriptedServer gone(Answer(""));
    closedPort = gone.port();
  }
  struct Row {
    HWND owner;
    HWND expectedOwner;
  } rows[] = {{0, HWND_DESKTOP}, {0x4711, 0x4711}};
  for (const Row& row : rows) {
    testenv::MessageBoxRecorder recorder;
    Request request("http://127.0.0.1:" + std::to_string(closedPort) + "/");
    request.ownerWindow = row.owner;
    EXPECT_EQ(HttpHead(&request), 0);
    const auto shown = recorder.boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].owner, row.expectedOwner);
    EXPECT_EQ(shown[0].text, kNoConnectionText);
    EXPECT_EQ(shown[0].caption, "");
    EXPECT_EQ(shown[0].style, MB_OK | MB_ERROR);
  }
  // A host that does not resolve fails the same way.
  testenv::MessageBoxRecorder recorder;
  Request unknown("http://no-such-host.invalid/");
  EXPECT_EQ(HttpHead(&unknown), 0);
  EXPECT_EQ(recorder.texts(), std::vector<std::string>{kNoConnectionText});
}

TEST_F(HttpHeadTest, RefusesAddressesWithControlCharacters) {
  ScriptedServer server(Answer("HTTP/1.0 200 OK\r\n\r\n"));
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port()) + "/x";
  for (const std::string& url : {base + "\r\nX-Injected: 1", base + "\n", base + "\x7f", base + "\t"}) {
    Request request(url);
    EXPECT_EQ(HttpHead(&request), 0);
  }
  // Nor is one reached by a redirect.
  ScriptedServer redirect(Answer("HTTP/1.0 302 Found\r\nLocation: " + base + "\x01" + "\r\n\r\n"));
  Request request("http://127.0.0.1:" + std::to_string(redirect.port()) + "/");
  EXPECT_EQ(HttpHead(&request), 0);
  EXPECT_EQ(server.accepted(), 0);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(HttpHeadTest, ProxyGetsTheWholeAddress) {
  ScriptedServer proxyServer(Answer("HTTP/1.0 200 OK\r\n\r\n"));
  proxyPort = std::to_string(proxyServer.port());
  struct Row {
    const char* url;
    const char* requestStart;
  } rows[] = {
      {"http://Host:81/a/b?x=1", "HEAD http://Host:81/a/b?x=1 HTTP/1.0\r\nHost: host:81\r\n"},
      {"host.test/page", "HEAD http://host.test/page HTTP/1.0\r\nHost: host.test\r\n"},
  };
  for (const Row& row : rows) {
    Request request(row.url);
    UseProxy(request, "other.test,elsewhere");
    EXPECT_EQ(HttpHead(&request), 1) << row.url;
    ASSERT_FALSE(proxyServer.requests().empty());
    EXPECT_EQ(proxyServer.requests().back().rfind(row.requestStart, 0), 0u) << proxyServer.requests().back();
  }
}

TEST_F(HttpHeadTest, GoesThroughTinyproxyUnlessTheHostIsAnException) {
  ASSERT_NO_FATAL_FAILURE(StartNginx());
  ASSERT_NO_FATAL_FAILURE(StartProxy());
  const std::string url = Url(nginx->port(), "/page.html");
  struct Row {
    const char* ignore;
    bool throughProxy;
  } rows[] = {
      {"", true},
      {"example.org,other.test", true},
      {"example.org,mylocalhost", false},  // a substring test: localhost is in mylocalhost
  };
  for (const Row& row : rows) {
    Request request(url);
    UseProxy(request, row.ignore);
    EXPECT_EQ(HttpHead(&request), 1) << row.ignore;
    EXPECT_STREQ(request.lastModified, kPageDate);
    const bool via = std::strstr(request.headerText, "testproxy") != nullptr;
    EXPECT_EQ(via, row.throughProxy) << row.ignore << "\n" << request.headerText;
  }
  EXPECT_NE(proxy->Log().find(url), std::string::npos) << proxy->Log();
}

TEST_F(HttpHeadTest, ProxiesOfTheEnvironmentAreNotUsed) {
  ScriptedServer server(Answer("HTTP/1.0 200 OK\r\n\r\n"));
  ScriptedServer elsewhere(Answer("HTTP/1.0 200 OK\r\n\r\n"));
  const std::string proxyUrl = "http://127.0.0.1:" + std::to_string(elsewhere.port());
  testenv::ScopedEnv http("http_proxy", proxyUrl.c_str());
  testenv::ScopedEnv all("ALL_PROXY", proxyUrl.c_str());
  Request request("http://127.0.0.1:" + std::to_string(server.port()) + "/page");
  EXPECT_EQ(HttpHead(&request), 1);
  EXPECT_EQ(server.accepted(), 1);
  EXPECT_EQ(elsewhere.accepted(), 0);
}

TEST_F(HttpHeadTest, TunnelRequestCarriesHostAndUserAgentOnly) {
  testenv::ScopedEnv fast("PM_TIME_SCALE", "0.01");
  // The proxy grants the tunnel; the server behind it never speaks TLS.
  ScriptedServer proxyServer(Answer("HTTP/1.0 200 Connection established\r\n\r\n"));
  proxyPort = std::to_string(proxyServer.port());
  Request request("https://Secure.Example:8443/page.html");
  UseProxy(request, "other.test");
  EXPECT_EQ(HttpHead(&request), 0);
  ASSERT_FALSE(proxyServer.requests().empty());
  EXPECT_EQ(proxyServer.requests()[0],
            "CONNECT secure.example:8443 HTTP/1.0\r\nHost: secure.example:8443\r\nUser-Agent: Lumivane 2.0\r\n\r\n");
}

TEST_F(HttpHeadTest, TunnelsHttpsThroughTinyproxy) {
  ASSERT_NO_FATAL_FAILURE(StartNginx());
  ASSERT_NO_FATAL_FAILURE(StartProxy());
  TrustTestCa();
  Request request(Url(nginx->tlsPort(), "/page.html", "https"));
  UseProxy(request, "example.org");
  EXPECT_EQ(HttpHead(&request), 1);
  EXPECT_STREQ(request.lastModified, kPageDate);
  EXPECT_NE(proxy->Log().find("CONNECT"), std::string::npos) << proxy->Log();
  EXPECT_TRUE(nginx->WaitForRequest("HEAD /page.html HTTP/1.0|localhost:" + std::to_string(nginx->tlsPort()) + "|Lumivane 2.0"));
}

}  // namespace
