#include "agent_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace sorbin {
namespace {

constexpr const char* kHeader = "Lumivane agent 1";
constexpr const char* kSuffix = ".agent";
constexpr size_t kMaxFileSize = 64 * 1024;  // a file bigger than this was not written by us

bool WriteWhole(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

}  // namespace

bool ValidAgentName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength || name[0] == '.' || name[0] == ' ') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && c != '/' && c != '\\' && c != 0x7f;
  });
}

std::string AgentFilePath(const std::string& agentDir, const std::string& name) {
  return agentDir + "/" + name + kSuffix;
}

bool ReadAgent(const std::string& agentDir, const std::string& name, Agent& agent, std::string& error) {
  if (!ValidAgentName(name)) {
    error = "\"" + name + "\" is not the name of an agent.";
    return false;
  }
  const std::string path = AgentFilePath(agentDir, name);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "There is no agent named " + name + ".";
    return false;
  }
  std::string bytes(kMaxFileSize + 1, '\0');
  in.read(bytes.data(), std::streamsize(bytes.size()));
  bytes.resize(size_t(in.gcount()));
  std::istringstream lines(bytes);
  std::string line;
  Agent read;
  read.name = name;
  bool header = std::getline(lines, line) && (line == kHeader || line == std::string(kHeader) + "\r");
  while (header && std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key = line.substr(0, equals), value = line.substr(equals + 1);
    if (key == "url") read.url = value;
    else if (key == "depth") read.depth = std::clamp(std::atoi(value.c_str()), 0, kMaxDepth);
    else if (key == "samesite") read.sameSite = value != "0";
    else if (key == "images") read.images = value == "1";
  }
  if (!header || bytes.size() > kMaxFileSize || read.url.empty()) {
    error = "The agent file " + path + " is damaged; it was left as it is.";
    return false;
  }
  agent = read;
  return true;
}

bool WriteAgent(const std::string& agentDir, const Agent& agent, std::string& error) {
  if (!ValidAgentName(agent.name)) {
    error = "An agent's name has 1 to 64 characters and no / or \\.";
    return false;
  }
  if (agent.url.empty() || agent.url.find_first_of("\r\n") != std::string::npos) {
    error = "Please enter the URL the agent starts at.";
    return false;
  }
  std::string bytes = std::string(kHeader) + "\nurl=" + agent.url + "\ndepth=" +
                      std::to_string(std::clamp(agent.depth, 0, kMaxDepth)) + "\nsamesite=" +
                      (agent.sameSite ? "1" : "0") + "\nimages=" + (agent.images ? "1" : "0") + "\n";
  const std::string path = AgentFilePath(agentDir, agent.name);
  std::string scratch = agentDir + "/.agent.XXXXXX";
  int fd = mkostemp(scratch.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "The agent could not be written in " + agentDir + ": " + std::strerror(errno);
    return false;
  }
  bool written = WriteWhole(fd, bytes) && fsync(fd) == 0;
  written = close(fd) == 0 && written;
  if (!written || rename(scratch.c_str(), path.c_str()) != 0) {
    error = "The agent file " + path + " could not be written: " + std::strerror(errno);
    unlink(scratch.c_str());
    return false;
  }
  return true;
}

bool DeleteAgent(const std::string& agentDir, const std::string& name, std::string& error) {
  if (!ValidAgentName(name) || unlink(AgentFilePath(agentDir, name).c_str()) != 0) {
    error = "The agent " + name + " could not be deleted: " + std::strerror(errno);
    return false;
  }
  return true;
}

std::vector<std::string> ListAgents(const std::string& agentDir) {
  std::vector<std::string> names;
  DIR* dir = opendir(agentDir.c_str());
  if (!dir) return names;
  const size_t suffix = std::strlen(kSuffix);
  while (dirent* entry = readdir(dir)) {
    std::string file = entry->d_name;
    if (file.size() > suffix && file.compare(file.size() - suffix, suffix, kSuffix) == 0) {
      std::string name = file.substr(0, file.size() - suffix);
      if (ValidAgentName(name)) names.push_back(name);
    }
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string UnusedAgentName(const std::string& agentDir, const std::string& name) {
  std::string unused = name;
  for (int n = 2; access(AgentFilePath(agentDir, unused).c_str(), F_OK) == 0 && n < 1000; ++n)
    unused = name.substr(0, kMaxNameLength - 6) + " " + std::to_string(n);
  return unused;
}

std::string AgentNameFor(const std::string& title, const std::string& url) {
  std::string source = title.empty() ? url : title;
  std::string name;
  for (char c : source) {
    if (name.size() >= kMaxNameLength) break;
    unsigned char u = static_cast<unsigned char>(c);
    name += (u < 0x20 || c == '/' || c == '\\' || c == ':' || u == 0x7f) ? '_' : c;
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  while (!name.empty() && (name[0] == '.' || name[0] == ' ')) name.erase(0, 1);
  return name.empty() ? "agent" : name;
}

}  // namespace sorbin
