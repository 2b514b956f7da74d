// The agent library inside the running program, driven with pmctl: "bp" runs an
// agent and ends with its code, "ip" and command 280 open the agent window, and
// command 283 hands the page shown in netscape.exe to it, which mines it; command
// 467 opens the URL source editor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e_program_test.h"

namespace {

const char kAgents[] = "title:Lumivane Page Mining Agents";

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

class AgentProgramTest : public e2e::ProgramTest {
 protected:
  AgentProgramTest() : ProgramTest({"sorbin.so"}) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
    mkdir((dir + "/sorbin").c_str(), 0700);
    server.Route("/start.html", testenv::LocalHttpServer::Html("<a href=\"next.html\">next</a>"));
    server.Route("/next.html", testenv::LocalHttpServer::Html("<a href=\"far.html\">far</a>"));
    server.Route("/far.html", testenv::LocalHttpServer::Html("far"));
  }
  void WriteAgent(const std::string& name, const std::string& url, int depth) {
    testenv::WriteFile(dir + "/sorbin/" + name + ".agent",
                       "Lumivane agent 1\nurl=" + url + "\ndepth=" + std::to_string(depth) + "\n");
  }
  std::string Cached(const std::string& agent, const std::string& path) const {
    return dir + "/cache/sorbin/" + agent + "/127.0.0.1_" + server.Url("").substr(17) + path;
  }
};

TEST_F(AgentProgramTest, BpRunsTheAgentAndEndsWithItsCode) {
  WriteAgent("site", server.Url("/start.html"), 1);
  WriteAgent("gone", server.Url("/missing.html"), 1);
  const struct {
    std::vector<std::string> args;
    int code;
  } runs[] = {{{"/bp", "site"}, 0}, {{"-PB", "gone"}, 2}, {{"/bp", "nosuch"}, 5}};
  for (const auto& run : runs) {
    testenv::Background batch(dir + "/lumivane", run.args, dir);
    EXPECT_EQ(batch.WaitForExit(60), run.code) << run.args[1];
  }
  EXPECT_EQ(testenv::ReadFile(Cached("site", "/start.html")), "<a href=\"next.html\">next</a>");
  EXPECT_EQ(testenv::ReadFile(Cached("site", "/next.html")), "<a href=\"far.html\">far</a>");
  EXPECT_FALSE(Exists(Cached("site", "/far.html")));
}

TEST_F(AgentProgramTest, IpAndCommand280OpenTheWindowAndCommand283MinesTheBrowsersPage) {
  WriteAgent("site", server.Url("/start.html"), 0);
  {
    testenv::Background agents(dir + "/lumivane", {"/ip", "site"}, dir);  // no main window
    ASSERT_EQ(Pmctl({"wait", kAgents, "--timeout", "30"}).status, 0);
    // The one agent, selected.
    EXPECT_EQ(Pmctl({"records", std::string(kAgents) + "/32776/10"}).out, "*\tsite\n");
  }

  ASSERT_NO_FATAL_FAILURE(StartBrowserAndProgram());
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "280"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", kAgents, "--timeout", "30"}).status, 0);

  Visit("Shown page", "/shown.html");
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "283"}).status, 0);
  EXPECT_TRUE(testenv::Eventually([&] { return Exists(Cached("Shown page", "/shown.html")); }));
  EXPECT_NE(testenv::ReadFile(dir + "/sorbin/Shown page.agent").find("url=" + server.Url("/shown.html")),
            std::string::npos);
}

// Command 302: the search dialog over the monthly logs, and the lines found in a
// log window.
TEST_F(AgentProgramTest, Command302ShowsTheLinesFoundInALogWindow) {
  // The log window tells the bookmark library of its records.
  e2e::CopyFile(testenv::DistPath("doventa.so"), dir + "/doventa.so");
  e2e::CopyFile(testenv::DistPath("pellimar.so"), dir + "/pellimar.so");
  mkdir((dir + "/log").c_str(), 0700);
  testenv::WriteFile(dir + "/log/JAN1997.LOG", "Quorrin \x04 http://q.example/ \x04 1997/01/01 \x04 10:00am\r\n"
                                               "Other \x04 http://o.example/ \x04 1997/01/02 \x04 10:00am\r\n");
  testenv::WriteFile(dir + "/log/feb1997.log", "QUORRIN two \x04 http://q2.example/ \x04 1997/02/01 \x04 11:00am");
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "302"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", "title:Search the URL logs", "--timeout", "30"}).status, 0);
  ASSERT_EQ(Pmctl({"settext", "title:Search the URL logs/3101", "quorrin"}).status, 0);
  ASSERT_EQ(Pmctl({"press", "title:Search the URL logs/3109"}).status, 0);
  ASSERT_EQ(Pmctl({"wait", "title:Lumivane Archive Search Results", "--timeout", "30"}).status, 0);
  const std::string results = "title:Lumivane Archive Search Results/32776/151";
  std::string records;
  EXPECT_TRUE(testenv::Eventually([&] { return (records = Pmctl({"records", results}).out).find("q2.example") != std::string::npos; }))
      << records;
  EXPECT_NE(records.find("http://q.example/"), std::string::npos);
  EXPECT_EQ(records.find("o.example"), std::string::npos);
}

// Command 467 without the add-on, with a library lacking its entry, and with the
// add-on, which shows the source of the page the browser shows.
TEST_F(AgentProgramTest, Command467SaysWhatIsMissingOrOpensTheEditorOnTheBrowsersPage) {
  auto boxText = [](pid_t pid) {
    std::string box;
    testenv::Eventually([&] {
      const std::string all = Pmctl({"list", "--all"}).out;
      size_t at = all.find(" " + std::to_string(pid) + " \n");  // a box with an empty title
      if (at != std::string::npos) box = all.substr(all.rfind('\n', at) + 1, 8);
      return !box.empty();
    });
    if (box.empty()) return std::string();
    std::string text = Pmctl({"text", box + "/100"}).out;
    Pmctl({"press", box + "/1"});
    return text;
  };
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "467"}).status, 0);
  EXPECT_EQ(boxText(program->pid()), "Library VELKORAN.DLL not found.\n");
  EndProgram();

  e2e::CopyFile(testenv::DistPath("doventa.so"), dir + "/velkoran.dll");
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "467"}).status, 0);
  const std::string text = boxText(program->pid());
  EXPECT_TRUE(text.rfind("Error(", 0) == 0 &&
              text.find(") obtaining procedure address \"EditCurrentUrl.dll\"") != std::string::npos)
      << text;
  EndProgram();

  e2e::CopyFile(testenv::DistPath("velkoran.dll"), dir + "/velkoran.dll");
  ASSERT_NO_FATAL_FAILURE(StartBrowser());
  Visit("Source page", "/source.html");
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_EQ(Pmctl({"command", e2e::kMainClient, "467"}).status, 0);
  const char kEditor[] = "title:Lumivane URL Source Editor/32776";
  ASSERT_EQ(Pmctl({"wait", "title:Lumivane URL Source Editor", "--timeout", "30"}).status, 0);
  EXPECT_EQ(Pmctl({"text", std::string(kEditor) + "/10"}).out, server.Url("/source.html") + "\n");
  EXPECT_TRUE(testenv::Eventually([&] {
    return Pmctl({"text", std::string(kEditor) + "/12"}).out.find("The text of Source page.") != std::string::npos;
  })) << Pmctl({"text", std::string(kEditor) + "/12"}).out;
}

}  // namespace
