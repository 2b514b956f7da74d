// A stand-in DOVENTA for the loader's tests: entry 1 only, declared through the
// entry table like the real libraries.
#include <cstring>

#include "companion_entries.h"

COMPANION_ENTRY(1, doventa::SearchLogs)
ULONG PmOrdinal_1(SearchRequest* request) {
  CopyField(request->resultPath, "searched");
  return 7;
}
