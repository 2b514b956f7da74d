// The stand-in browser: netscape.exe or explore.exe by name. Options before the
// address (such as "-q -t 4") are accepted; the address argument is loaded at start.
#include <string>
#include <vector>

#include "browser_layout.h"
#include "browser_window.h"
#include "pmwin.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const browser::Layout& layout = browser::LayoutForProgram(argc > 0 ? argv[0] : "");
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq) return 1;
  HWND frame = browser::CreateBrowserWindow(hab, layout, browser::FetchOptions());
  if (!frame) return 2;
  std::string address = browser::AddressArgument(args);
  if (!address.empty()) browser::LoadAddress(address);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyWindow(frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
