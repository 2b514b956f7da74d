// The list windows' resources: the menus and accelerator tables 159 (jump list)
// and 160 (log windows), the find dialog 388 and the record and drag pointers.
#include "list_commands.h"
#include "list_drag.h"
#include "list_window.h"
#include <map>
#include <mutex>

#include "pmres.h"

namespace {

using Item = PmMenuTemplateItem;

Item Command(const char* text, USHORT id) { return Item{text, id, MIS_TEXT, 0, {}}; }
Item Separator() { return Item{"", 261, MIS_SEPARATOR, 0, {}}; }
Item Submenu(const char* text, USHORT id, std::vector<Item> items) { return Item{text, id, MIS_SUBMENU, 0, std::move(items)}; }

PmMenuTemplate ListMenu(ULONG id, bool jump) {
  std::vector<Item> file = {Command("~Save as ...", 269), Separator(), Command("~Open URL in browser", 273)};
  if (jump) {
    file.push_back(Submenu("Open ~archive", 300, {Command("~Month...\tCtrl+M", 301), Command("~Search...\tCtrl+S", 302)}));
    file.push_back(Separator());
  }
  const std::vector<Item> rest = {Command("~Bookmark URL\tCtrl+B", 274),
                                  Command("Create a ~Page Mining agent\tCtrl+P", 280),
                                  Separator(),
                                  Command("~Delete selected URLs...\tDEL", 276),
                                  Command("Cache~Up selected URLs...\tCtrl+U", 277),
                                  Command("~Copy URL to clipboard", 281),
                                  Command("Create a ~nickname...", 284),
                                  Separator(),
                                  Command("~Find...\tCtrl+F", 275)};
  file.insert(file.end(), rest.begin(), rest.end());
  PmMenuTemplate menu{id, {}};
  menu.items.push_back(Submenu("~File", 260, file));
  menu.items.push_back(Submenu(
      "~Sort", 370,
      {Submenu("~Number", 371, {Command("~Ascending\tCtrl+1", 375), Command("~Descending\tCtrl+2", 379)}),
       Submenu("~Title", 372, {Command("~Ascending\tCtrl+3", 376), Command("~Descending\tCtrl+4", 380)}),
       Submenu("~URL", 373, {Command("~Ascending\tCtrl+5", 377), Command("~Descending\tCtrl+6", 381)}),
       Submenu("~Date", 374, {Command("~Ascending\tCtrl+7", 382), Command("~Descending\tCtrl+8", 378)})}));
  menu.items.push_back(
      Submenu("~View", 400, {Command("~Title | URL | Date | Time", 401), Command("Title | ~Date | Time | URL", 402)}));
  if (jump)
    menu.items.push_back(
        Submenu("~Window", 405, {Command("~List of bookmark folders", 407), Command("~Lumivane toolbar", 408)}));
  menu.items.push_back(
      Submenu("~Help", 290, {Command(jump ? "~Jump list\tF1" : "~Log file list\tF1", 293), Command("~Contents", 295)}));
  return menu;
}

PmAccelTemplate ListAccelerators(ULONG id, bool jump) {
  PmAccelTemplate table{id, {}};
  table.entries = {{AF_VIRTUALKEY, VK_DELETE, 276}, {AF_VIRTUALKEY, VK_F1, 293}, {AF_VIRTUALKEY, VK_ESC, 158}};
  const struct {
    char key;
    USHORT cmd;
  } keys[] = {{'B', 274}, {'P', 280}, {'U', 277}, {'F', 275}, {'M', 301}, {'S', 302}, {'1', 375}, {'2', 379},
              {'3', 376}, {'4', 380}, {'5', 377}, {'6', 381}, {'7', 382}, {'8', 378}};
  for (const auto& k : keys) {
    if (!jump && (k.cmd == 301 || k.cmd == 302)) continue;
    table.entries.push_back(ACCEL{AF_CHAR | AF_CONTROL, USHORT(k.key), k.cmd});
    if (k.key >= 'A' && k.key <= 'Z') table.entries.push_back(ACCEL{AF_CHAR | AF_CONTROL, USHORT(k.key - 'A' + 'a'), k.cmd});
  }
  return table;
}

PmDlgTemplate FindDialog() {
  PmDlgTemplate dialog{kFindDialog, "Find text", 0, 0, 180, 50, FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, {}};
  dialog.items = {
      PmDlgItem{WC_STATIC, "Find", 0, 6, 30, 24, 10, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER},
      PmDlgItem{WC_ENTRYFIELD, "", kFindEntry, 32, 30, 140, 10, WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL},
      PmDlgItem{WC_BUTTON, "OK", kFindOk, 6, 6, 40, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
      PmDlgItem{WC_BUTTON, "Cancel", kFindCancel, 52, 6, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
  };
  return dialog;
}

// The record and drag pointers and the frame icons take the images of the
// toolbar's jump list (202) and folder (204) buttons.
void CopyPointer(ULONG from, ULONG to) {
  if (const std::vector<unsigned char>* image = PmFindPointer(NULLHANDLE, from))
    PmRegisterPointer(NULLHANDLE, to, image->data(), image->size());
}

}  // namespace

void RegisterListResources() {
  PmRegisterMenu(NULLHANDLE, ListMenu(kJumpListResources, true));
  PmRegisterMenu(NULLHANDLE, ListMenu(kLogWindowResources, false));
  PmRegisterAccelTable(NULLHANDLE, ListAccelerators(kJumpListResources, true));
  PmRegisterAccelTable(NULLHANDLE, ListAccelerators(kLogWindowResources, false));
  PmRegisterDialog(NULLHANDLE, FindDialog());
  CopyPointer(202, kJumpListResources);
  CopyPointer(202, kLogWindowResources);
  CopyPointer(202, kJumpRecordIcon);
  CopyPointer(205, kLogRecordIcon);
  CopyPointer(202, kDragOnePointer);
  CopyPointer(204, kDragManyPointer);
}

HPOINTER ListPointer(ULONG id) {
  static std::mutex mutex;
  static std::map<ULONG, HPOINTER> loaded;
  std::lock_guard<std::mutex> lock(mutex);
  HPOINTER& pointer = loaded[id];
  if (!pointer) pointer = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id);
  return pointer;
}
