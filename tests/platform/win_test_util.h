// Helpers of the window tests: a message queue on the main thread, pumping until
// a condition holds, and a recorder of the messages a window procedure sees.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "eventually.h"
#include "pmwin.h"
#include "test_env.h"

namespace wintest {

// Every window test runs on the main thread with its anchor block and queue.
class WinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, 0u);
  }
  void TearDown() override {
    for (HWND h : created)
      if (WinIsWindow(hab, h)) WinDestroyWindow(h);
    QMSG m;
    while (WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE)) {
    }
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  // Dispatches posted messages and Qt events until cond holds (at most 20 s).
  bool PumpUntil(const std::function<bool()>& cond) { return testenv::EventuallyDispatching(hab, cond); }
  // Dispatches what is queued now.
  void Drain() {
    QMSG m;
    while (WinPeekMsg(hab, &m, 0, 0, 0, PM_REMOVE))
      if (m.msg != WM_QUIT) WinDispatchMsg(hab, &m);
  }
  HWND Track(HWND h) {
    created.push_back(h);
    return h;
  }
  HAB hab = 0;
  HMQ hmq = 0;
  std::vector<HWND> created;
  testenv::TempDir temp;
};

// One message as a procedure saw it.
struct Seen {
  std::string who;
  ULONG msg;
  bool operator==(const Seen&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << s.who << ":" << std::hex << s.msg; }

}  // namespace wintest
