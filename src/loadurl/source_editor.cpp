#include "source_editor.h"

#include <cstdio>

#include "files.h"
#include "message.h"
#include "pmdos.h"
#include "pmwin.h"
#include "program_paths.h"

namespace {

const char kModuleName[] = "velkoran";
const char kEntryName[] = "EditCurrentUrl";

using EditCurrentUrl = HWND(SourceEditRequest* request);

}  // namespace

HWND OpenSourceEditor(SourceEditRequest* request) {
  ChangeToDirectory(ProgramDir);
  char path[600];
  std::snprintf(path, sizeof path, "%s/%s.dll", ProgramDir, kModuleName);
  char failing[500] = "";
  HMODULE module = 0;
  if (DosLoadModule(failing, sizeof failing, path, &module) != NO_ERROR) {
    ShowMessage(request->mainWindow, MB_OK | MB_ERROR, "Library VELKORAN.DLL not found.");
    return 0;
  }
  PFN entry = nullptr;
  APIRET rc = DosQueryProcAddr(module, 0, kEntryName, &entry);
  if (rc != NO_ERROR || !entry) {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    ShowMessage(request->mainWindow, MB_OK | MB_INFORMATION, "Error(%d) obtaining procedure address \"%s.dll\"",
                int(rc), kEntryName);
    return 0;
  }
  // The module stays loaded: its window lives on after this call.
  return reinterpret_cast<EditCurrentUrl*>(reinterpret_cast<void (*)()>(entry))(request);
}
