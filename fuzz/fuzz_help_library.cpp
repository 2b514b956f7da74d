// A help library file: any bytes either parse or are refused with a line and a
// reason; every link of a parsed library names a panel number within range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "help_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  hm::HelpLibrary library;
  std::string error;
  const bool ok = hm::ParseHelpLibrary(std::string_view(reinterpret_cast<const char*>(data), size), &library, &error);
  if (!ok && error.empty()) std::abort();
  if (ok) {
    for (const hm::HelpPanel& panel : library.panels) {
      if (panel.id > hm::kMaxPanelId) std::abort();
      library.Find(panel.id);
    }
  }
  return 0;
}
