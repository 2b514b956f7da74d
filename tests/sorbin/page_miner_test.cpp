// Mines against nginx on loopback: exactly the expected files saved, links
// followed to the given depth and on the start site only, PMLikeHtm and PMLikeZip,
// a redirect, a 404, the size cap, and Stop ending a run that waits on a server.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <thread>

#include "eventually.h"
#include "page_miner.h"
#include "test_env.h"
#include "test_servers.h"

namespace {

namespace fs = std::filesystem;
using testenv::TempDir;

std::set<std::string> FilesBelow(const std::string& dir) {
  std::set<std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), dir).string());
  return files;
}

class PageMinerTest : public ::testing::Test {
 protected:
  TempDir dir;
  testnet::TestCertificates certificates;
  std::unique_ptr<testnet::Nginx> nginx;
  std::string www, site, host;

  void SetUp() override {
    std::string error;
    ASSERT_TRUE(testnet::MakeTestCertificates(dir.path(), &certificates, &error)) << error;
    nginx = std::make_unique<testnet::Nginx>(dir.path(), certificates);
    ASSERT_TRUE(nginx->ok()) << nginx->error();
    www = dir.path() + "/nginx/www";
    host = "localhost_" + std::to_string(nginx->port());
    site = "http://localhost:" + std::to_string(nginx->port());
    fs::create_directories(www + "/site/files");
    testenv::WriteFile(www + "/site/index.html",
                       "<html><body><a href=\"a.html#part\">A</a> <a href='b.html'>B</a> <a href=\"#top\">top</a>"
                       "<a href=\"mailto:x@example.com\">m</a><a href=\"javascript:alert(1)\">j</a>"
                       "<a href=\"ftp://ftp.example/x\">f</a><a href=\"http://other.invalid/x.html\">o</a>"
                       "<a href=\"/absolute\">moved</a><a href=\"missing.html\">404</a>"
                       "<a href=\"files/pack.zip\">zip</a><a href=\"list.txt\">txt</a><a href=\"big.html\">big</a>"
                       "<img src=\"pic.png\"></body></html>");
    testenv::WriteFile(www + "/site/a.html", "<a href=\"c.html\">C</a><a href=\"index.html\">back</a>");
    testenv::WriteFile(www + "/site/b.html", "<p><div><a href=e.html>broken <b>html");
    testenv::WriteFile(www + "/site/c.html", "<a href=\"d.html\">too deep</a>");
    testenv::WriteFile(www + "/site/d.html", "deep");
    testenv::WriteFile(www + "/site/e.html", "e");
    testenv::WriteFile(www + "/site/f.html", "f");
    testenv::WriteFile(www + "/site/list.txt", "<a href=\"f.html\">listed</a>");
    testenv::WriteFile(www + "/site/files/pack.zip", "PK");
    testenv::WriteFile(www + "/site/pic.png", "png");
    testenv::WriteFile(www + "/site/big.html", std::string(5000, 'x'));
  }
};

TEST_F(PageMinerTest, SavesTheSiteToTheGivenDepthOnly) {
  const struct {
    int depth;
    bool images;
    std::set<std::string> files;
  } cases[] = {
      {0, false, {"site/index.html"}},
      {1, true,
       {"site/index.html", "site/a.html", "site/b.html", "absolute", "site/list.txt", "site/big.html",
        "site/pic.png"}},
      {2, false,
       {"site/index.html", "site/a.html", "site/b.html", "absolute", "site/list.txt", "site/big.html",
        "site/c.html", "site/e.html", "site/f.html"}},
  };
  for (const auto& c : cases) {
    const std::string folder = dir.path() + "/mine" + std::to_string(c.depth);
    sorbin::MineOrder order{{site + "/site/index.html"}, c.depth, true, c.images, folder};
    sorbin::FetchSettings settings;
    settings.likeHtm = "txt, .asp";
    settings.maxBytes = 64 * 1024;
    sorbin::MineProgress progress;
    sorbin::MineResult result = sorbin::MinePages(order, settings, &progress);
    std::set<std::string> expected;
    for (const std::string& f : c.files) expected.insert(host + "/" + f);
    EXPECT_EQ(FilesBelow(folder), expected) << "depth " << c.depth;
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(progress.done.load(), progress.found.load());
    if (c.depth >= 1) {
      std::map<std::string, std::string> messages;
      for (const sorbin::MineItem& item : result.items) messages[item.url] = item.message;
      EXPECT_EQ(messages[site + "/site/missing.html"], "HTTP 404");
      EXPECT_EQ(messages[site + "/site/files/pack.zip"], "not downloaded (treated as a .ZIP file)");
      EXPECT_EQ(result.failed, 1) << "depth " << c.depth;
    }
  }
  EXPECT_EQ(testenv::ReadFile(dir.path() + "/mine1/" + host + "/absolute"), "<html><title>Page</title></html>\n");
  // Neither the zip nor the other site were asked for.
  for (const std::string& request : nginx->Requests()) {
    EXPECT_EQ(request.find("pack.zip"), std::string::npos) << request;
    EXPECT_EQ(request.find("d.html"), std::string::npos) << request;
  }
}

TEST_F(PageMinerTest, AFileOverTheCapIsNotSavedAndOtherSchemesAreRefused) {
  sorbin::MineOrder order{{site + "/site/big.html", "ftp://ftp.example/x", "not a url"}, 0, true, false,
                          dir.path() + "/capped"};
  sorbin::FetchSettings settings;
  settings.maxBytes = 1000;
  sorbin::MineResult result = sorbin::MinePages(order, settings, nullptr);
  EXPECT_TRUE(FilesBelow(order.folder).empty());
  ASSERT_EQ(result.items.size(), 3u);
  EXPECT_EQ(result.failed, 3);
  for (const sorbin::MineItem& item : result.items) EXPECT_FALSE(item.message.empty()) << item.url;
}

TEST(PageMinerStopTest, StopEndsARunWaitingOnAServerPromptly) {
  TempDir dir;
  testnet::ScriptedServer server(testnet::NeverAnswer());
  sorbin::MineOrder order{{"http://127.0.0.1:" + std::to_string(server.port()) + "/slow.html"}, 2, true, false,
                          dir.path() + "/stopped"};
  sorbin::MineProgress progress;
  sorbin::MineResult result;
  std::atomic<bool> finished{false};
  std::thread run([&] {
    result = sorbin::MinePages(order, sorbin::FetchSettings{}, &progress);
    finished = true;
  });
  ASSERT_TRUE(testenv::Eventually([&] { return server.accepted() >= 1; }));
  progress.stop = true;
  // The fetch alone would wait two minutes for the server.
  EXPECT_TRUE(testenv::Eventually([&] { return finished.load(); }, std::chrono::seconds(10)));
  run.join();
  EXPECT_TRUE(result.stopped);
  EXPECT_TRUE(FilesBelow(order.folder).empty());
}

TEST(LocalFileTest, AddressesBecomeFilesBelowTheFolder) {
  const struct {
    const char* url;
    const char* file;
  } cases[] = {
      {"http://Example.COM/", "/f/example.com/index.html"},
      {"http://example.com", "/f/example.com/index.html"},
      {"https://example.com:8443/a/b.html", "/f/example.com_8443/a/b.html"},
      {"http://example.com/a/../../../etc/passwd", "/f/example.com/etc/passwd"},
      {"http://example.com/dir/", "/f/example.com/dir/index.html"},
      {"http://example.com/q.cgi?x=1&y=2", "/f/example.com/q.cgi_x=1&y=2"},
      {"http://example.com/%2e%2e/x", "/f/example.com/%2e%2e/x"},
      {"ftp://example.com/x", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sorbin::LocalFileFor("/f", c.url), c.file) << c.url;
  EXPECT_EQ(sorbin::FileUrl("/a b/ü.html"), "file:///a%20b/%C3%BC.html");
}

}  // namespace
