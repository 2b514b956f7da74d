// String handles of direct manipulation: a process-wide table of texts.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "drg_internal.h"

namespace {

struct Table {
  std::mutex mutex;
  std::unordered_map<HSTR, std::string> texts;
  HSTR next = 1;
};

Table& table() {
  static Table t;
  return t;
}

}  // namespace

HSTR DrgAddStrHandle(PCSZ psz) {
  if (psz == nullptr) return 0;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  HSTR h = t.next++;
  if (t.next == 0) t.next = 1;
  t.texts[h] = psz;
  return h;
}

BOOL DrgDeleteStrHandle(HSTR hstr) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.texts.erase(hstr) != 0 ? TRUE : FALSE;
}

std::string PmDrgString(HSTR hstr) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.texts.find(hstr);
  return it != t.texts.end() ? it->second : std::string();
}

ULONG DrgQueryStrNameLen(HSTR hstr) { return static_cast<ULONG>(PmDrgString(hstr).size()); }

ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ pBuffer) {
  if (pBuffer == nullptr || cbBuffer == 0) return 0;
  std::string text = PmDrgString(hstr);
  size_t n = std::min<size_t>(text.size(), cbBuffer - 1);
  std::memcpy(pBuffer, text.data(), n);
  pBuffer[n] = '\0';
  return static_cast<ULONG>(n);
}
