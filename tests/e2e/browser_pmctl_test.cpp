// The stand-in browsers driven from outside with pmctl, pages from a local server.
#include <gtest/gtest.h>

#include "eventually.h"
#include "local_http_server.h"
#include "process_runner.h"
#include "test_env.h"

namespace {

using testenv::Background;
using testenv::DistPath;
using testenv::LocalHttpServer;
using testenv::Run;
using testenv::RunResult;

RunResult Pmctl(const std::vector<std::string>& args) { return Run(DistPath("pmctl"), args); }

std::string Page(const std::string& title, const std::string& body) {
  return LocalHttpServer::Html("<html><head><title>" + title + "</title></head><body>" + body + "</body></html>");
}

class BrowserDrivenByPmctl : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Route("/one", Page("Page &amp; One", "<h1>First</h1><p>Hello from one.</p>"));
    server_.Route("/two", Page("Page Two", "<p>Second page.</p>"));
    server_.Stall("/slow", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 500\r\n\r\n<title>Sl");
  }
  testenv::TempDir tmp_;
  LocalHttpServer server_;
};

TEST_F(BrowserDrivenByPmctl, NetscapeLoadsTypedAddressesAndAnswersEveryForm) {
  Background browser(DistPath("netscape.exe"), {"-q", "-t", "4", server_.Url("/one")});
  ASSERT_GT(browser.pid(), 0);
  RunResult r = Pmctl({"wait", "title:netscape", "--text", "Netscape - [Page & One]", "--timeout", "60"});
  ASSERT_EQ(r.status, 0) << r.err;

  r = Pmctl({"list"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find(" " + std::to_string(browser.pid()) + " Netscape - [Page & One]\n"), std::string::npos) << r.out;

  r = Pmctl({"text", "title:Netscape/1015/1016"});
  EXPECT_EQ(r.out, server_.Url("/one") + "\n");

  r = Pmctl({"tree", "title:Netscape"});
  EXPECT_NE(r.out.find("\n  "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("id=1015 class=BrowserUrlBar"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("id=1016 class=#6 \"" + server_.Url("/one") + "\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"First\\nHello from one.\""), std::string::npos) << r.out;

  // Typed into the field and entered, as the program does it.
  ASSERT_EQ(Pmctl({"settext", "title:Netscape/1015/1016", server_.Url("/two")}).status, 0);
  ASSERT_EQ(Pmctl({"key", "title:Netscape/1015/1016", "enter"}).status, 0);
  r = Pmctl({"wait", "title:Netscape", "--text", "[Page Two]", "--timeout", "60"});
  ASSERT_EQ(r.status, 0) << r.err;

  // View/Reload through the client window (FID_CLIENT) asks the server again.
  int before = server_.requests();
  ASSERT_EQ(Pmctl({"command", "title:Netscape/32776", "102"}).status, 0);
  EXPECT_TRUE(testenv::Eventually([&] { return server_.requests() > before; }));

  // The picture of the window, saved by the browser's process.
  std::string png = tmp_.file("netscape.png");
  r = Pmctl({"shot", "title:Netscape", png});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(testenv::ReadFile(png).substr(0, 8), "\x89PNG\r\n\x1a\n");

  r = Pmctl({"text", "title:Nothing Such"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "pmctl: no window titled \"Nothing Such...\"\n");
  r = Pmctl({"text", "title:Netscape/1015/4444"});
  EXPECT_EQ(r.status, 1);
  r = Pmctl({"wait", "title:Netscape", "--text", "never", "--timeout", "0.2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(Pmctl({"frobnicate"}).status, 2);
}

TEST_F(BrowserDrivenByPmctl, ExplorerDisablesItsFieldWhileLoadingAndHaltEndsTheLoad) {
  Background browser(DistPath("explore.exe"), {server_.Url("/slow")});
  ASSERT_GT(browser.pid(), 0);
  RunResult r = Pmctl({"wait", "title:IBM WebExplorer/106/107", "--timeout", "60"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(testenv::Eventually([&] { return server_.requests() > 0; }));
  r = Pmctl({"tree", "title:IBM WebExplorer/106"});
  EXPECT_NE(r.out.find("id=107 class=#6 disabled"), std::string::npos) << r.out;

  ASSERT_EQ(Pmctl({"command", "title:IBM WebExplorer/32776", "101"}).status, 0);  // ~File/~Halt
  EXPECT_TRUE(testenv::Eventually(
      [&] { return Pmctl({"tree", "title:IBM WebExplorer/106"}).out.find("disabled") == std::string::npos; }));

  // Typed characters reach the field one by one.
  ASSERT_EQ(Pmctl({"settext", "title:IBM WebExplorer/106/107", ""}).status, 0);
  ASSERT_EQ(Pmctl({"key", "title:IBM WebExplorer/106/107", server_.Url("/one")}).status, 0);
  ASSERT_EQ(Pmctl({"key", "title:IBM WebExplorer/106/107", "enter"}).status, 0);
  r = Pmctl({"wait", "title:IBM WebExplorer", "--text", "IBM WebExplorer - Page & One", "--timeout", "60"});
  EXPECT_EQ(r.status, 0) << r.err;
}

// A message box is a top-level window whose buttons have their MBID_ values as ids.
TEST(PmctlMessageBoxes, BoxIsListedReadAndAnsweredByItsButtonId) {
  testenv::TempDir tmp;
  Background peer(WINDOW_PEER, {});
  ASSERT_GT(peer.pid(), 0);
  ASSERT_EQ(Pmctl({"wait", "title:Peer Window", "--timeout", "60"}).status, 0);
  ASSERT_EQ(Pmctl({"command", "title:Peer Window/32776", "998"}).status, 0);

  std::string box;
  ASSERT_TRUE(testenv::Eventually([&] {
    RunResult all = Pmctl({"list", "--all"});
    size_t at = all.out.find(" " + std::to_string(peer.pid()) + " \n");  // a box with an empty title
    if (at != std::string::npos) box = all.out.substr(all.out.rfind('\n', at) + 1, 8);
    return !box.empty();
  }));
  EXPECT_EQ(Pmctl({"list"}).out.find(box), std::string::npos);  // not in the switch list
  EXPECT_EQ(Pmctl({"text", box + "/100"}).out, "Stop searching?\n");
  RunResult tree = Pmctl({"tree", box});
  EXPECT_NE(tree.out.find("id=6 class=#3 \"Yes\""), std::string::npos) << tree.out;
  EXPECT_NE(tree.out.find("id=7 class=#3 \"No\""), std::string::npos) << tree.out;

  ASSERT_EQ(Pmctl({"press", box + "/7"}).status, 0);
  RunResult r = Pmctl({"wait", "title:Peer Window/32776/200", "--text", "box:7;", "--timeout", "60"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Pmctl({"text", box}).status, 1);  // gone with its answer
}

}  // namespace
