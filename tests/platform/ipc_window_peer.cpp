// Another process with windows, for the ipc tests: a frame "Peer Window" in the
// switch list with a menu, a bar 1015 holding an entry field 1016, a disabled
// button 300, and a log (static 200) of what reached it: "cmd:ID;" for commands,
// "enter:TEXT;" for Enter in the field, "box:MBID;" for the answer of the message
// box that command 998 shows. Command 999 hangs its main thread. Command 997 asks
// back while it is being sent: it finds "Asker Window" in the switch list, reads
// that window's text, logs "asked:TEXT;" and answers with the text's length.
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "pmres.h"
#include "pmwin.h"

namespace {

HWND logWindow = 0;
PFNWP fieldProc = nullptr;

void Log(const std::string& entry) {
  char buf[1024] = "";
  WinQueryWindowText(logWindow, sizeof(buf), buf);
  WinSetWindowText(logWindow, (std::string(buf) + entry).c_str());
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND) {
    if (SHORT1FROMMP(mp1) == 999) {
      for (;;) pause();
    }
    if (SHORT1FROMMP(mp1) == 997) {
      ULONG n = WinQuerySwitchList(0, nullptr, 0);
      std::vector<char> raw(sizeof(ULONG) + (n + 1) * sizeof(SWENTRY));
      auto* block = reinterpret_cast<PSWBLOCK>(raw.data());
      n = WinQuerySwitchList(0, block, static_cast<ULONG>(raw.size()));
      char text[256] = "";
      for (ULONG i = 0; i < n; ++i) {
        if (std::strcmp(block->aswentry[i].swctl.szSwtitle, "Asker Window") == 0) {
          WinQueryWindowText(block->aswentry[i].swctl.hwnd, sizeof(text), text);
        }
      }
      Log(std::string("asked:") + text + ";");
      return MRFROMLONG(std::strlen(text));
    }
    if (SHORT1FROMMP(mp1) == 998) {
      ULONG answer = WinMessageBox(HWND_DESKTOP, hwnd, "Stop searching?", "", 0, MB_YESNO | MB_ICONQUESTION);
      Log("box:" + std::to_string(answer) + ";");
      return 0;
    }
    Log("cmd:" + std::to_string(SHORT1FROMMP(mp1)) + ";");
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY FieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CHAR && (SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_ENTER) {
    char text[256] = "";
    WinQueryWindowText(hwnd, sizeof(text), text);
    Log(std::string("enter:") + text + ";");
    return MRFROMLONG(TRUE);
  }
  return fieldProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main() {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "PeerClient", ClientProc, 0, 0);
  PmRegisterMenu(NULLHANDLE, {1,
                              {{"~File", 10, MIS_TEXT | MIS_SUBMENU, 0, {{"~Halt loading document", 101, MIS_TEXT, 0}}},
                               {"~View", 11, MIS_TEXT | MIS_SUBMENU, 0, {{"~Reload", 102, MIS_TEXT, 0}}}}});
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_TASKLIST;
  HWND client = 0;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "PeerClient", "Peer Window", 0, NULLHANDLE, 1, &client);
  HWND bar = WinCreateWindow(frame, WC_STATIC, "", WS_VISIBLE | SS_TEXT, 0, 0, 300, 30, frame, HWND_TOP, 1015, nullptr, nullptr);
  WinCreateWindow(bar, WC_STATIC, "Location:", WS_VISIBLE | SS_TEXT, 0, 0, 60, 30, bar, HWND_TOP, 1017, nullptr, nullptr);
  HWND field = WinCreateWindow(bar, WC_ENTRYFIELD, "", WS_VISIBLE, 60, 0, 240, 30, bar, HWND_TOP, 1016, nullptr, nullptr);
  WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(800), MPVOID);
  fieldProc = WinSubclassWindow(field, FieldProc);
  WinCreateWindow(client, WC_BUTTON, "Disabled", WS_VISIBLE | WS_DISABLED, 0, 0, 80, 30, client, HWND_TOP, 300, nullptr, nullptr);
  logWindow = WinCreateWindow(client, WC_STATIC, "", WS_VISIBLE | SS_TEXT, 0, 40, 300, 30, client, HWND_TOP, 200, nullptr, nullptr);
  WinSetWindowPos(frame, HWND_TOP, 50, 60, 400, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  QMSG q;
  while (WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
