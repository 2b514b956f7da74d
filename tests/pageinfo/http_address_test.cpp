#include "http_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Host(const char* url) {
  char host[kHostValueLength + 1];
  HostOf(url, host, sizeof host);
  return host;
}

TEST(HostOf, GivesTheHostValueWithItsPort) {
  struct Row {
    const char* url;
    const char* host;
  } rows[] = {
      {"http://Host:81/a/b?x=1", "host:81"},
      {"HTTPS://WWW.Example.COM/", "www.example.com"},
      {"http:///host/x", "host"},
      {"http://\\host\\dir\\file", "host\\dir"},  // no "/": cut at the last "\"
      {"file:///c:/dir/page.htm", "c:"},
      {"http:host/x", "host"},
      {"host.org/page", "host.org"},
      {"\\host", "\\host"},  // a "\" at the start is no cut
      {"", ""},
  };
  for (const Row& row : rows) EXPECT_EQ(Host(row.url), row.host) << row.url;
}

TEST(HostOf, KeepsAtMost251Characters) {
  const std::string longHost(400, 'a');
  EXPECT_EQ(Host(("http://" + longHost + "/x").c_str()), std::string(251, 'a'));
}

TEST(ServerOf, SplitsHostAndPort) {
  struct Row {
    const char* url;
    const char* host;
    int port;
  } rows[] = {
      {"http://Host:81/a/b?x=1", "host", 81},
      {"http://host", "host", 80},
      {"https://host/x", "host", 443},
      {"https://host:8443/x", "host", 8443},
      {"http:host/x", "host", 80},
      {"http://host:0/", "host", 0},
      {"http://host:65536/", "host", 0},
      {"http://host:8o/", "host", 0},
      {"http://host:/", "host", 0},
      // A port of any length is refused without carrying the number past its type
      // (the sanitizer build fails on such an overflow).
      {"h:99999999999999999999", "h", 0},
      {"http://host:655350/", "host", 0},
      {"http://host:-1/", "host", 0},
  };
  for (const Row& row : rows) {
    ServerAddress server;
    ServerOf(HostPartOf(row.url), IsHttpsAddress(row.url), &server);
    EXPECT_STREQ(server.host, row.host) << row.url;
    EXPECT_EQ(server.port, row.port) << row.url;
  }
}

TEST(DirectTargetOf, IsPathAndQueryOrSlash) {
  EXPECT_EQ(DirectTargetOf(HostPartOf("http://Host:81/a/b?x=1")), "/a/b?x=1");
  EXPECT_EQ(DirectTargetOf(HostPartOf("http://host")), "/");
  EXPECT_EQ(DirectTargetOf(HostPartOf("http://host/a%20b")), "/a%20b");
}

TEST(HasControlCharacters, FindsBytesBelowBlankAndDelete) {
  EXPECT_FALSE(HasControlCharacters("http://host/a b%0d%0a\xc3\xbc"));
  EXPECT_TRUE(HasControlCharacters("http://host/\r\nX-Injected: 1"));
  EXPECT_TRUE(HasControlCharacters("http://host/\t"));
  EXPECT_TRUE(HasControlCharacters("http://host/\x7f"));
}

TEST(ResolveRedirect, JoinsLocationsToTheCurrentAddress) {
  struct Row {
    const char* url;
    const char* location;
    const char* next;
  } rows[] = {
      {"http://host:81/a/b?x=1", "/new", "http://host:81/new"},
      {"http://host", "\\new", "http://host\\new"},
      {"http://host/a/b", "http://other/x", "http://other/x"},
      {"https://host/a/b", "//other/x", "https://other/x"},
      {"http://host/a/b?q=/z", "c.htm", "http://host/a/c.htm"},
      {"http://host", "c.htm", "http://host/c.htm"},
      {"host/a", "/b", "host/b"},
  };
  for (const Row& row : rows) {
    char next[800];
    ASSERT_EQ(ResolveRedirect(row.url, row.location, next, sizeof next), 1) << row.location;
    EXPECT_STREQ(next, row.next) << row.url << " + " << row.location;
  }
}

TEST(ResolveRedirect, RefusesAResultTooLongForTheAddress) {
  char next[800];
  const std::string location = "/" + std::string(798, 'x');
  EXPECT_EQ(ResolveRedirect("http://host/", location.c_str(), next, sizeof next), 0);
  EXPECT_EQ(ResolveRedirect("http://host/", "/ok", next, sizeof next), 1);
}

}  // namespace
