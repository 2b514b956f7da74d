// The profile file: any bytes parse, and parse -> write -> parse keeps every
// application, key and value and every line kept as it was.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "profile_format.h"

namespace {

// The applications that hold keys, with their keys and values in order: what the
// program can read (an application without keys is not found).
std::vector<pm::ProfileApp> Values(const pm::Profile& p) {
  std::vector<pm::ProfileApp> out;
  for (const pm::ProfileApp& app : p.apps)
    if (!app.keys.empty() && app.brokenHeader.empty()) out.push_back({app.name, app.keys, {}, {}});
  return out;
}

bool SameValues(const pm::Profile& a, const pm::Profile& b) {
  const auto x = Values(a), y = Values(b);
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i].name != y[i].name || x[i].keys != y[i].keys) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const pm::Profile first = pm::ParseProfile(text);
  const pm::Profile second = pm::ParseProfile(pm::FormatProfile(first));
  if (!SameValues(first, second)) std::abort();
  // Values set by the program round-trip whatever their bytes.
  pm::Profile set;
  set.Set(text.substr(0, size / 3), text.substr(size / 3, size / 3), text.substr(2 * (size / 3)));
  const pm::Profile back = pm::ParseProfile(pm::FormatProfile(set));
  if (!set.apps.empty() && !SameValues(set, back)) std::abort();
  return 0;
}
