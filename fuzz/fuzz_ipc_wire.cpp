// The body of a peer's request or answer, read field by field as the input's first
// byte orders: a field never reads past the body, a string never claims more bytes
// than follow, and what is read writes back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ipc_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned order = data[0];
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  pmipc::WireReader in(body);
  pmipc::WireWriter out;
  size_t taken = 0;
  for (unsigned step = 0; !in.atEnd(); ++step) {
    bool ok = false;
    switch ((order >> ((step % 4) * 2)) & 3) {
      case 0: {
        uint32_t v;
        if ((ok = in.u32(&v))) out.u32(v);
        break;
      }
      case 1: {
        uint64_t v;
        if ((ok = in.u64(&v))) out.u64(v);
        break;
      }
      case 2: {
        int32_t v;
        if ((ok = in.i32(&v))) out.i32(v);
        break;
      }
      default: {
        std::string s;
        if ((ok = in.str(&s))) out.str(s);
        break;
      }
    }
    if (!ok) break;
    taken = out.bytes().size();
  }
  if (taken > body.size() || body.substr(0, taken) != out.bytes()) std::abort();
  return 0;
}
