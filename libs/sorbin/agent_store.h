// Agents as files of the agent directory: NAME.agent holds the start URL, how deep
// links are followed, whether they stay on the start page's site, and whether
// images are kept beside the pages.
//
//   Lumivane agent 1
//   url=http://www.example.com/
//   depth=2
//   samesite=1
//   images=0
//
// Unknown lines are left out when reading; a file without the first line or a URL
// is damaged and is not used (nor overwritten unless the user saves the agent).
#pragma once

#include <string>
#include <vector>

namespace sorbin {

constexpr int kMaxDepth = 5;
constexpr size_t kMaxNameLength = 64;

struct Agent {
  std::string name;
  std::string url;
  int depth = 1;          // 0: the start page only
  bool sameSite = true;   // links to other hosts are not followed
  bool images = false;    // images the pages show are kept too
};

// A name the agent directory can hold as a file name.
bool ValidAgentName(const std::string& name);
std::string AgentFilePath(const std::string& agentDir, const std::string& name);
bool ReadAgent(const std::string& agentDir, const std::string& name, Agent& agent, std::string& error);
// Replaces the agent's file as one step.
bool WriteAgent(const std::string& agentDir, const Agent& agent, std::string& error);
bool DeleteAgent(const std::string& agentDir, const std::string& name, std::string& error);
// The names of the agent files, sorted; damaged ones included (reading says why).
std::vector<std::string> ListAgents(const std::string& agentDir);
// An agent name made of a page title or URL: the characters a name may hold, cut.
std::string AgentNameFor(const std::string& title, const std::string& url);

// name, or name with " 2", " 3" ... when the agent directory holds it already.
std::string UnusedAgentName(const std::string& agentDir, const std::string& name);

}  // namespace sorbin
