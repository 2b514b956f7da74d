#include "cacheup_list.h"

#include <fstream>

namespace sorbin {
namespace {

constexpr const char* kHeader = "Lumivane CacheUp 1";
constexpr size_t kFieldLimit = 8192;

std::string Field(const char* text) {
  std::string field = text ? text : "";
  if (field.size() > kFieldLimit) field.resize(kFieldLimit);
  for (char& c : field)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return field;
}

}  // namespace

bool WriteCacheUpLine(std::FILE* file, const char* title, const char* url, const char* text1, const char* text2) {
  if (!file || !url || !url[0]) return false;
  std::string line;
  if (std::ftell(file) == 0) line = std::string(kHeader) + "\n";
  line += Field(title) + "\t" + Field(url) + "\t" + Field(text1) + "\t" + Field(text2) + "\n";
  return std::fwrite(line.data(), 1, line.size(), file) == line.size();
}

bool ReadCacheUpList(const std::string& path, std::vector<CacheUpEntry>& entries, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "The CacheUp list " + path + " could not be read.";
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line == kHeader) continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    size_t end = line.find('\t', tab + 1);
    std::string url = line.substr(tab + 1, end == std::string::npos ? std::string::npos : end - tab - 1);
    if (!url.empty()) entries.push_back({line.substr(0, tab), url});
  }
  return true;
}

}  // namespace sorbin
