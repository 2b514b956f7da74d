// The integers and byte strings of the ipc protocol, apart from any socket, so that
// the decoder can be fuzzed alone.
#include "ipc_wire.h"

namespace pmipc {

WireWriter& WireWriter::u32(uint32_t v) {
  for (int i = 0; i < 4; ++i) buf_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return *this;
}

WireWriter& WireWriter::u64(uint64_t v) {
  u32(static_cast<uint32_t>(v));
  return u32(static_cast<uint32_t>(v >> 32));
}

WireWriter& WireWriter::str(std::string_view s) {
  u32(static_cast<uint32_t>(s.size()));
  buf_.append(s);
  return *this;
}

bool WireReader::u32(uint32_t* v) {
  if (rest_.size() < 4) return false;
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) out |= static_cast<uint32_t>(static_cast<unsigned char>(rest_[i])) << (8 * i);
  rest_.remove_prefix(4);
  *v = out;
  return true;
}

bool WireReader::u64(uint64_t* v) {
  uint32_t lo = 0, hi = 0;
  if (!u32(&lo) || !u32(&hi)) return false;
  *v = (static_cast<uint64_t>(hi) << 32) | lo;
  return true;
}

bool WireReader::i32(int32_t* v) {
  uint32_t u = 0;
  if (!u32(&u)) return false;
  *v = static_cast<int32_t>(u);
  return true;
}

bool WireReader::str(std::string* s) {
  uint32_t n = 0;
  if (!u32(&n)) return false;
  if (n > rest_.size()) return false;
  s->assign(rest_.substr(0, n));
  rest_.remove_prefix(n);
  return true;
}

}  // namespace pmipc
