// The list windows' resources: the menus and accelerator tables 159 (jump list)
// and 160 (log windows), the find dialog 388 and the record and drag pointers.
#include "list_commands.h"
#include "list_drag.h"
#include "list_window.h"
#include <map>
#include <mutex>

#include "pmres.h"
#include "resource_ids.h"

namespace {

using Item = PmMenuTemplateItem;

Item Command(const char* text, USHORT id) { return Item{text, id, MIS_TEXT, 0, {}}; }
Item Separator() { return Item{"", CMD_SEPARATOR, MIS_SEPARATOR, 0, {}}; }
Item Submenu(const char* text, USHORT id, std::vector<Item> items) { return Item{text, id, MIS_SUBMENU, 0, std::move(items)}; }
constexpr USHORT kSortSubmenu = CMD_SORT_SUBMENU_FIRST;
constexpr USHORT kSort = CMD_SORT_FIRST;

PmMenuTemplate ListMenu(ULONG id, bool jump) {
  std::vector<Item> file = {Command("~Save as ...", CMD_SAVEAS), Separator(), Command("~Open URL in browser", CMD_OPENURL)};
  if (jump) {
    file.push_back(Submenu("Open ~archive", CMD_ARCHIVESUBMENU,
                           {Command("~Month...\tCtrl+M", CMD_OPENMONTH), Command("~Search...\tCtrl+S", CMD_SEARCHLOGS)}));
    file.push_back(Separator());
  }
  const std::vector<Item> rest = {Command("~Bookmark URL\tCtrl+B", CMD_BOOKMARKURL),
                                  Command("Create a ~Page Mining agent\tCtrl+P", CMD_AGENTS),
                                  Separator(),
                                  Command("~Delete selected URLs...\tDEL", CMD_DELETE),
                                  Command("Cache~Up selected URLs...\tCtrl+U", CMD_CACHEUP),
                                  Command("~Copy URL to clipboard", CMD_COPYURL),
                                  Command("Create a ~nickname...", CMD_NICKNAME),
                                  Separator(),
                                  Command("~Find...\tCtrl+F", CMD_FIND)};
  file.insert(file.end(), rest.begin(), rest.end());
  PmMenuTemplate menu{id, {}};
  menu.items.push_back(Submenu("~File", CMD_FILESUBMENU, file));
  menu.items.push_back(Submenu(
      "~Sort", CMD_SORTSUBMENU,
      {Submenu("~Number", kSortSubmenu, {Command("~Ascending\tCtrl+1", kSort), Command("~Descending\tCtrl+2", kSort + 4)}),
       Submenu("~Title", kSortSubmenu + 1,
               {Command("~Ascending\tCtrl+3", kSort + 1), Command("~Descending\tCtrl+4", kSort + 5)}),
       Submenu("~URL", kSortSubmenu + 2, {Command("~Ascending\tCtrl+5", kSort + 2), Command("~Descending\tCtrl+6", kSort + 6)}),
       Submenu("~Date", kSortSubmenu + 3,
               {Command("~Ascending\tCtrl+7", kSort + 7), Command("~Descending\tCtrl+8", kSort + 3)})}));
  menu.items.push_back(Submenu("~View", CMD_VIEWSUBMENU,
                               {Command("~Title | URL | Date | Time", CMD_VIEW_FIRST),
                                Command("Title | ~Date | Time | URL", CMD_VIEW_FIRST + 1)}));
  if (jump)
    menu.items.push_back(Submenu("~Window", CMD_WINDOWSUBMENU,
                                 {Command("~List of bookmark folders", CMD_WINDOW_FOLDERLIST),
                                  Command("~Lumivane toolbar", CMD_WINDOW_TOOLBAR)}));
  menu.items.push_back(Submenu("~Help", CMD_HELPSUBMENU,
                               {Command(jump ? "~Jump list\tF1" : "~Log file list\tF1", CMD_HELP_LISTS),
                                Command("~Contents", CMD_HELP_CONTENTS)}));
  return menu;
}

PmAccelTemplate ListAccelerators(ULONG id, bool jump) {
  PmAccelTemplate table{id, {}};
  table.entries = {
      {AF_VIRTUALKEY, VK_DELETE, CMD_DELETE}, {AF_VIRTUALKEY, VK_F1, CMD_HELP_LISTS}, {AF_VIRTUALKEY, VK_ESC, CMD_ESCAPE}};
  const struct {
    char key;
    USHORT cmd;
  } keys[] = {{'B', CMD_BOOKMARKURL}, {'P', CMD_AGENTS},    {'U', CMD_CACHEUP}, {'F', CMD_FIND},
              {'M', CMD_OPENMONTH},   {'S', CMD_SEARCHLOGS}, {'1', kSort},       {'2', kSort + 4},
              {'3', kSort + 1},       {'4', kSort + 5},      {'5', kSort + 2},   {'6', kSort + 6},
              {'7', kSort + 7},       {'8', kSort + 3}};
  for (const auto& k : keys) {
    if (!jump && (k.cmd == CMD_OPENMONTH || k.cmd == CMD_SEARCHLOGS)) continue;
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
