// A list window test: its own program directory and profile, the program's and
// the list windows' resources, message boxes recorded, and helpers that write log
// files, wait for a window's worker and read its records back.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "companion_loader.h"
#include "eventually.h"
#include "list_commands.h"
#include "list_load.h"
#include "list_window.h"
#include "log_line.h"
#include "program_fixture.h"
#include "program_resources.h"
#include "program_state.h"
#include "settings.h"
#include "text.h"

namespace listtest {

inline std::string Line(const std::string& title, const std::string& url, const std::string& date = "1997/03/01",
                        const std::string& time = "02:05pm") {
  return title + " \x04 " + url + " \x04 " + date + " \x04 " + time + " \x04\r\n";
}

// Lines titled "Page 1" ... with addresses http://example.com/1 ...
inline std::string Lines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += Line("Page " + std::to_string(i), "http://example.com/" + std::to_string(i));
  return text;
}

class ListWindowFixture : public ::testing::Test {
 public:
  void SetUp() override {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    MainAnchorBlock = hab;
    if (const char* dist = std::getenv("LUMIVANE_DIST_DIR")) SetCompanionDirectory(dist);
    RegisterProgramResources();
    RegisterListResources();
    SetJumpListSlot(&jumpSlot);
    JumpSort = 0;
    JumpView = 0;
  }
  void TearDown() override {
    for (HWND frame : Frames()) WinSendMsg(WinWindowFromID(frame, FID_CLIENT), WM_CLOSE, MPVOID, MPVOID);
    SetJumpListSlot(nullptr);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  std::vector<HWND> Frames() {
    std::vector<HWND> frames;
    if (jumpSlot) frames.push_back(jumpSlot);
    for (HWND f : logFrames)
      if (WinIsWindow(hab, f)) frames.push_back(f);
    logFrames.clear();
    return frames;
  }
  bool Pump(const std::function<bool()>& cond, std::chrono::milliseconds timeout = testenv::kEventuallyTimeout) {
    return testenv::EventuallyDispatching(hab, cond, timeout);
  }
  static HWND Client(HWND frame) { return WinWindowFromID(frame, FID_CLIENT); }
  static HWND Container(HWND frame) { return WinWindowFromID(Client(frame), kListContainer); }
  // Waits until the window's load or delete thread has ended.
  bool WaitIdle(HWND frame) {
    return Pump([frame] {
      ListWindowState* s = ListState(Client(frame));
      return s && s->workerThread == 0;
    });
  }
  HWND OpenLog(const std::string& path) {
    HWND frame = OpenLogWindow(path.c_str());
    logFrames.push_back(frame);
    EXPECT_TRUE(WaitIdle(frame));
    return frame;
  }
  HWND OpenJump() {
    jumpSlot = OpenJumpList();
    EXPECT_TRUE(WaitIdle(jumpSlot));
    return jumpSlot;
  }
  // The records in the order shown.
  static std::vector<UrlRecord*> Records(HWND frame) {
    std::vector<UrlRecord*> records;
    const HWND c = Container(frame);
    for (auto* r = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(c, CM_QUERYRECORD, MPVOID, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER))));
         r && r != reinterpret_cast<PRECORDCORE>(-1);
         r = static_cast<PRECORDCORE>(PVOIDFROMMR(WinSendMsg(c, CM_QUERYRECORD, MPFROMP(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)))))
      records.push_back(reinterpret_cast<UrlRecord*>(r));
    return records;
  }
  static std::vector<std::string> Titles(HWND frame) {
    std::vector<std::string> titles;
    for (UrlRecord* r : Records(frame)) titles.push_back(r->texts.title);
    return titles;
  }
  static std::vector<ULONG> Numbers(HWND frame) {
    std::vector<ULONG> numbers;
    for (UrlRecord* r : Records(frame)) numbers.push_back(r->number);
    return numbers;
  }
  static void Select(HWND frame, const std::vector<int>& positions) {
    const auto records = Records(frame);
    ClearListSelection(Container(frame));
    for (int p : positions)
      WinSendMsg(Container(frame), CM_SETRECORDEMPHASIS, MPFROMP(&records[p]->core), MPFROM2SHORT(TRUE, CRA_SELECTED));
  }
  static std::string Text(HWND hwnd) {
    char text[512] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
  }
  static ULONG Checked(HWND frame, USHORT id) {
    const HWND menu = WinWindowFromID(frame, FID_MENU);
    return LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_CHECKED))) & MIA_CHECKED;
  }
  void Command(HWND frame, USHORT id) { WinSendMsg(Client(frame), WM_COMMAND, MPFROMSHORT(id), MPVOID); }

  testenv::ProgramDirFixture program;
  HAB hab = 0;
  HMQ hmq = 0;
  WindowSlot jumpSlot{0};
  std::vector<HWND> logFrames;
};

}  // namespace listtest
