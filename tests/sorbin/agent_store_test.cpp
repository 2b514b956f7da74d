// Agent files and the CacheUp list file: what is written reads back, and a file
// damaged by hand is refused and left as it is.
#include <gtest/gtest.h>

#include <cstdio>

#include "agent_store.h"
#include "cacheup_list.h"
#include "test_env.h"

namespace {

using testenv::TempDir;

TEST(AgentStoreTest, WrittenAgentsReadBackAndAreListed) {
  TempDir dir;
  sorbin::Agent agent;
  agent.name = "Weather pages";
  agent.url = "http://weather.example/today";
  agent.depth = 3;
  agent.sameSite = false;
  agent.images = true;
  std::string error;
  ASSERT_TRUE(sorbin::WriteAgent(dir.path(), agent, error)) << error;
  agent.name = "news";
  agent.depth = 99;  // kept within bounds
  ASSERT_TRUE(sorbin::WriteAgent(dir.path(), agent, error)) << error;

  sorbin::Agent read;
  ASSERT_TRUE(sorbin::ReadAgent(dir.path(), "Weather pages", read, error)) << error;
  EXPECT_EQ(read.url, "http://weather.example/today");
  EXPECT_EQ(read.depth, 3);
  EXPECT_FALSE(read.sameSite);
  EXPECT_TRUE(read.images);
  ASSERT_TRUE(sorbin::ReadAgent(dir.path(), "news", read, error));
  EXPECT_EQ(read.depth, sorbin::kMaxDepth);
  EXPECT_EQ(sorbin::ListAgents(dir.path()), (std::vector<std::string>{"Weather pages", "news"}));

  ASSERT_TRUE(sorbin::DeleteAgent(dir.path(), "news", error));
  EXPECT_EQ(sorbin::ListAgents(dir.path()), (std::vector<std::string>{"Weather pages"}));
}

TEST(AgentStoreTest, DamagedFilesAndBadNamesAreRefused) {
  TempDir dir;
  const struct {
    const char* name;
    std::string bytes;
  } damaged[] = {
      {"no header", "url=http://x/\n"},
      {"no url", "Lumivane agent 1\ndepth=2\n"},
      {"binary", std::string("\0\xff\x01Lumivane", 11)},
      {"huge", "Lumivane agent 1\nurl=http://x/\n" + std::string(70000, 'x')},
  };
  for (const auto& d : damaged) {
    testenv::WriteFile(sorbin::AgentFilePath(dir.path(), d.name), d.bytes);
    sorbin::Agent agent;
    std::string error;
    EXPECT_FALSE(sorbin::ReadAgent(dir.path(), d.name, agent, error)) << d.name;
    EXPECT_NE(error.find("damaged"), std::string::npos) << d.name << ": " << error;
    EXPECT_EQ(testenv::ReadFile(sorbin::AgentFilePath(dir.path(), d.name)), d.bytes) << d.name;
  }
  for (const char* name : {"", "../escape", ".hidden", "a/b", "tab\there"}) {
    EXPECT_FALSE(sorbin::ValidAgentName(name)) << name;
    sorbin::Agent agent;
    agent.name = name;
    agent.url = "http://x/";
    std::string error;
    EXPECT_FALSE(sorbin::WriteAgent(dir.path(), agent, error)) << name;
  }
  EXPECT_EQ(sorbin::AgentNameFor("", "http://a.example/x"), "http___a.example_x");
  EXPECT_EQ(sorbin::AgentNameFor("..News: today..", ""), "News_ today");
  EXPECT_TRUE(sorbin::ValidAgentName(sorbin::AgentNameFor(std::string(300, 'x'), "")));
}

TEST(CacheUpListTest, EntriesReadBackWithTabsAndLineEndsBlanked) {
  TempDir dir;
  const std::string path = dir.file("cacheup.lst");
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(sorbin::WriteCacheUpLine(file, "First\tpage", "http://a.example/", "", ""));
  EXPECT_TRUE(sorbin::WriteCacheUpLine(file, "Second\r\npage", "http://b.example/x?y=1", "", ""));
  EXPECT_FALSE(sorbin::WriteCacheUpLine(file, "no url", "", "", ""));
  std::fclose(file);
  std::vector<sorbin::CacheUpEntry> entries;
  std::string error;
  ASSERT_TRUE(sorbin::ReadCacheUpList(path, entries, error));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].title, "First page");
  EXPECT_EQ(entries[1].title, "Second  page");
  EXPECT_EQ(entries[1].url, "http://b.example/x?y=1");
}

}  // namespace
