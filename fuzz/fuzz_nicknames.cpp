// The nickname file of any bytes: every nickname read is a valid one, and parse ->
// write -> parse keeps every nickname with its fields and every kept line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "nicknames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const pellimar::NicknameFile first = pellimar::ParseNicknames(bytes);
  for (const pellimar::Nickname& n : first.nicknames)
    if (!pellimar::ValidNickname(n.name)) std::abort();
  const pellimar::NicknameFile second = pellimar::ParseNicknames(pellimar::FormatNicknames(first));
  if (second.otherLines != first.otherLines || second.nicknames.size() != first.nicknames.size()) std::abort();
  for (size_t i = 0; i < first.nicknames.size(); ++i) {
    const pellimar::Nickname &a = first.nicknames[i], &b = second.nicknames[i];
    if (a.name != b.name || a.url != b.url || a.title != b.title || a.userId != b.userId || a.password != b.password)
      std::abort();
  }
  return 0;
}
