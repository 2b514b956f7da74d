#include "shell_fixture.h"

#include <cstdlib>

#include "program_paths.h"
#include "program_resources.h"
#include "program_state.h"
#include "settings.h"
#include "help.h"
#include "pmdos.h"
#include "url_monitor.h"

void ShellTest::SetUp() {
  setenv("PM_DESKTOP", "1024x768", 1);
  // The start-up totalling of significant sites waits 3 seconds: a few
  // milliseconds here, and every test waits for it at its end.
  setenv("PM_TIME_SCALE", "0.01", 1);
  char tooLong[512];
  ASSERT_TRUE(SetProgramPaths(dir.file("lumivane").c_str(), tooLong, sizeof tooLong));
  SetDefaultSettings(&ProgramSettings);
  SetRecording(0);
  UpdateBrowserShortName();
  hab = MainAnchorBlock = WinInitialize(0);
  hmq = WinCreateMsgQueue(hab, 0);
  RegisterProgramResources();
}

void ShellTest::TearDown() {
  if (frame) CloseMainWindow();
  TID any = 0;
  while (DosWaitThread(&any, DCWW_WAIT) == NO_ERROR) any = 0;
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

void ShellTest::StartMainWindow() {
  frame = CreateMainWindow(hab);
  client = MainClientWindow;
  ASSERT_NE(frame, 0u);
  ASSERT_NE(client, 0u);
}

void ShellTest::CloseMainWindow() {
  // The monitor runs for the program's life; the orderly close ends it, a test
  // that does not close ends it here.
  if (TID monitor = UrlMonitorThreadId.Query()) DosKillThread(monitor);
  DestroyHelp(frame);
  WinDestroyWindow(frame);
  frame = client = 0;
  ToolbarDialog = 0;
}

void ShellTest::RunUntilQuit() { RunMessageLoop(hab, client); }

void ShellTest::Drain() {
  QMSG qmsg;
  // A WM_QUIT stays in the queue for the message loop.
  while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_NOREMOVE) && qmsg.msg != WM_QUIT) {
    WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE);
    WinDispatchMsg(hab, &qmsg);
  }
}

void ShellTest::WriteShortKey(const char* key, SHORT value) {
  HINI ini = PrfOpenProfile(hab, ProfilePath);
  ASSERT_NE(ini, 0u);
  unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF), static_cast<unsigned char>((value >> 8) & 0xFF)};
  PrfWriteProfileData(ini, "Lumivane", key, bytes, 2);
  PrfCloseProfile(ini);
}

bool ShellTest::QueryShortKey(const char* key, SHORT* value) {
  HINI ini = PrfOpenProfile(hab, ProfilePath);
  if (!ini) return false;
  unsigned char bytes[2] = {0, 0};
  ULONG length = 2;
  const bool found = PrfQueryProfileData(ini, "Lumivane", key, bytes, &length) && length == 2;
  PrfCloseProfile(ini);
  *value = SHORT(USHORT(bytes[0] | bytes[1] << 8));
  return found;
}

std::string ShellTest::QueryStringKey(const char* key) {
  HINI ini = PrfOpenProfile(hab, ProfilePath);
  if (!ini) return "<no profile>";
  char text[300];
  PrfQueryProfileString(ini, "Lumivane", key, "<missing>", text, sizeof text);
  PrfCloseProfile(ini);
  return text;
}

SWP ShellTest::FramePos() {
  SWP swp{};
  WinQueryWindowPos(frame, &swp);
  return swp;
}
