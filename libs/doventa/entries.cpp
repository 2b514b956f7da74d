// The entry of DOVENTA: the search of the archived logs.
#include <string>

#include "companion_entries.h"
#include "search_dialog.h"

COMPANION_ENTRY(1, doventa::SearchLogs)
ULONG PmOrdinal_1(SearchRequest* request) {
  if (!request || !request->resultPath[0]) return 0;
  // The logs lie in the program directory's log directory.
  std::string logDir = std::string(request->programDir) + "/log";
  return doventa::RunSearchDialog(request->window, logDir, request->resultPath);
}
