#include "file_dialog.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "pmwin.h"
#include "text.h"

namespace {

ULONG RunFileDialog(HWND owner, char* path, PCSZ title, PCSZ pattern) {
  FILEDLG dialog;
  std::memset(&dialog, 0, sizeof dialog);
  dialog.cbSize = sizeof dialog;
  dialog.fl = FDS_OPEN_DIALOG | FDS_CENTER | FDS_HELPBUTTON;
  char titleText[100];
  CopyText(titleText, sizeof titleText, title && title[0] ? title : "Find a file");
  dialog.pszTitle = titleText;
  if (path[0]) {
    CopyText(dialog.szFullFile, sizeof dialog.szFullFile, path);
  } else {
    char directory[kChosenPathSize] = "";
    if (!getcwd(directory, sizeof directory)) directory[0] = '\0';
    std::snprintf(dialog.szFullFile, sizeof dialog.szFullFile, "%s/%s", directory, pattern);
  }
  if (!WinFileDlg(HWND_DESKTOP, owner, &dialog) || dialog.lReturn != static_cast<LONG>(DID_OK)) return 0;
  CopyText(path, kChosenPathSize, dialog.szFullFile);
  return 1;
}

}  // namespace

ULONG ChooseFileWithTitle(HWND owner, char* path, PCSZ title, PCSZ pattern) {
  return RunFileDialog(owner, path, title, pattern);
}

ULONG ChooseFile(HWND owner, char* path) { return ChooseFileWithTitle(owner, path, "Find a file", "*.*"); }
