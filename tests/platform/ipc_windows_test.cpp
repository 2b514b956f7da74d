// Windows of another process, driven with the calls the browser link makes: the
// peer is a child process the test starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#include <sys/wait.h>

#include <strings.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "eventually.h"
#include "ipc_internal.h"
#include "ipc_windows.h"
#include "pmdos.h"
#include "pmwin.h"
#include "test_env.h"

namespace {

std::string Text(HWND hwnd) {
  char buf[1024] = "";
  WinQueryWindowText(hwnd, sizeof(buf), buf);
  return buf;
}

std::vector<SWENTRY> SwitchList() {
  ULONG n = WinQuerySwitchList(0, nullptr, 0);
  std::vector<char> raw(sizeof(ULONG) + (n + 1) * sizeof(SWENTRY));
  auto* block = reinterpret_cast<PSWBLOCK>(raw.data());
  n = WinQuerySwitchList(0, block, static_cast<ULONG>(raw.size()));
  return std::vector<SWENTRY>(block->aswentry, block->aswentry + n);
}

// The switch entry of the peer process `pid` in `list`, or 0.
const SWENTRY* EntryOf(const std::vector<SWENTRY>& list, PID pid) {
  for (const SWENTRY& e : list) {
    if (e.swctl.idProcess == pid && std::strcmp(e.swctl.szSwtitle, "Peer Window") == 0) return &e;
  }
  return nullptr;
}

// Starts a peer process; its pid, 0 when it could not be started.
PID StartPeer() {
  STARTDATA sd{};
  sd.Length = 60;
  sd.PgmName = const_cast<PSZ>(WINDOW_PEER);
  sd.PgmInputs = reinterpret_cast<PBYTE>(const_cast<char*>(""));
  PID pid = 0;
  return DosStartSession(&sd, nullptr, &pid) == NO_ERROR ? pid : 0;
}

// Starts the peer and waits for its frame in the switch list.
class WindowsOfAnotherProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    hab_ = WinInitialize(0);
    hmq_ = WinCreateMsgQueue(hab_, 0);
    pid_ = StartPeer();
    ASSERT_NE(pid_, 0u);
    ASSERT_TRUE(testenv::Eventually([&] {
      auto list = SwitchList();
      const SWENTRY* e = EntryOf(list, pid_);
      if (e) entry_ = *e;
      return e != nullptr;
    }));
    frame_ = entry_.swctl.hwnd;
  }
  void TearDown() override {
    if (pid_) {
      kill(static_cast<pid_t>(pid_), SIGKILL);
    }
    WinDestroyMsgQueue(hmq_);
    WinTerminate(hab_);
  }

  testenv::TempDir tmp_;
  HAB hab_ = 0;
  HMQ hmq_ = 0;
  PID pid_ = 0;
  SWENTRY entry_{};
  HWND frame_ = 0;
};

TEST_F(WindowsOfAnotherProcess, TreeTextsIdsStatesAndPositionsAreReadAcross) {
  EXPECT_EQ(entry_.swctl.idProcess, pid_);
  PID pid = 0;
  TID tid = 0;
  ASSERT_TRUE(WinQueryWindowProcess(frame_, &pid, &tid));
  EXPECT_EQ(pid, pid_);
  EXPECT_EQ(Text(frame_), "Peer Window");

  HWND bar = WinWindowFromID(frame_, 1015);
  ASSERT_NE(bar, 0u);
  HWND field = WinWindowFromID(bar, 1016);
  ASSERT_NE(field, 0u);
  EXPECT_EQ(WinQueryWindow(bar, QW_TOP), field);
  EXPECT_EQ(WinQueryWindow(field, QW_PARENT), bar);
  EXPECT_EQ(WinQueryWindow(bar, QW_PARENT), frame_);
  EXPECT_EQ(WinQueryWindow(frame_, QW_PARENT), HWND_DESKTOP);
  EXPECT_EQ(WinQueryWindowUShort(field, QWS_ID), 1016);
  EXPECT_EQ(WinQueryWindowText(field, 10, nullptr), 0);
  EXPECT_EQ(WinWindowFromID(frame_, 4242), 0u);

  HWND client = WinWindowFromID(frame_, FID_CLIENT);
  HWND disabled = WinWindowFromID(client, 300);
  EXPECT_TRUE(WinIsWindowEnabled(field));
  EXPECT_FALSE(WinIsWindowEnabled(disabled));
  EXPECT_TRUE(WinIsWindow(hab_, disabled));

  SWP swp{};
  ASSERT_TRUE(WinQueryWindowPos(frame_, &swp));
  EXPECT_EQ(swp.hwnd, frame_);
  EXPECT_EQ(swp.cx, 400);
  EXPECT_EQ(swp.cy, 300);
  ASSERT_TRUE(WinSetWindowPos(frame_, HWND_TOP, 70, 80, 500, 350, SWP_MOVE | SWP_SIZE | SWP_ZORDER));
  ASSERT_TRUE(WinQueryWindowPos(frame_, &swp));
  EXPECT_EQ(swp.x, 70);
  EXPECT_EQ(swp.y, 80);
  EXPECT_EQ(swp.cx, 500);
  EXPECT_EQ(swp.cy, 350);

  // A text longer than the buffer is cut, with its NUL.
  char small[5];
  EXPECT_EQ(WinQueryWindowText(frame_, sizeof(small), small), 4);
  EXPECT_STREQ(small, "Peer");
}

// What LoadUrlIntoBrowser and PressBrowserMenuItem do, across the process border.
// A peer may not make a window larger or farther off than a screen holds: such a
// size once kept the owner's main thread in the picture grab for many seconds at
// gigabytes. The refusal is an error, the window keeps its place, and the owner
// goes on answering: a picture of it is taken.
TEST_F(WindowsOfAnotherProcess, HostileSizesAndPlacesAreRefusedAndTheOwnerKeepsServing) {
  struct Row {
    LONG x, y, cx, cy;
    ULONG fl;
  } refused[] = {
      {0, 0, 16777215, 300, SWP_SIZE},     {0, 0, 400, 16777215, SWP_SIZE},     {0, 0, -1, 300, SWP_SIZE},
      {0, 0, 4097, 4097, SWP_SIZE},        {1 << 30, 0, 0, 0, SWP_MOVE},        {0, -(1 << 30), 0, 0, SWP_MOVE},
      {0, 0, 2147483647, 2147483647, SWP_SIZE | SWP_MOVE},
  };
  for (const Row& r : refused) {
    EXPECT_FALSE(WinSetWindowPos(frame_, 0, r.x, r.y, r.cx, r.cy, r.fl)) << r.cx << "x" << r.cy << " at " << r.x;
    SWP swp{};
    ASSERT_TRUE(WinQueryWindowPos(frame_, &swp));
    EXPECT_EQ(swp.cx, 400);
    EXPECT_EQ(swp.cy, 300);
  }
  // Sizes that are not asked for are not checked.
  EXPECT_TRUE(WinSetWindowPos(frame_, 0, 10, 20, 16777215, 16777215, SWP_MOVE));
  const std::string picture = tmp_.file("peer.png");
  EXPECT_TRUE(pmipc::ForeignSaveImage(frame_, picture));
  EXPECT_TRUE(testenv::FileExists(picture));
}

TEST_F(WindowsOfAnotherProcess, FieldIsFilledEnterPressedAndMenuItemsFoundThroughSharedMemory) {
  HWND field = WinWindowFromID(WinWindowFromID(frame_, 1015), 1016);
  HWND client = WinWindowFromID(frame_, FID_CLIENT);
  HWND log = WinWindowFromID(client, 200);

  PVOID block = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 300, PAG_COMMIT | OBJ_GIVEABLE | PAG_READ | PAG_WRITE), NO_ERROR);
  ASSERT_EQ(DosGiveSharedMem(block, pid_, PAG_READ | PAG_WRITE), NO_ERROR);
  std::strcpy(static_cast<char*>(block), "http://example.test/a b");
  ASSERT_TRUE(WinSetWindowText(field, static_cast<PCSZ>(block)));
  DosFreeMem(block);
  EXPECT_EQ(Text(field), "http://example.test/a b");
  WinSendMsg(field, WM_CHAR, MPFROMLONG(0x00000102), MPFROMLONG(0x001E0000));
  EXPECT_EQ(Text(log), "enter:http://example.test/a b;");

  HWND menu = WinWindowFromID(frame_, FID_MENU);
  ASSERT_NE(menu, 0u);
  LONG count = LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
  ASSERT_EQ(count, 2);
  PVOID text = nullptr, item = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&text, nullptr, 100, PAG_COMMIT | OBJ_GIVEABLE | PAG_READ | PAG_WRITE), NO_ERROR);
  ASSERT_EQ(DosAllocSharedMem(&item, nullptr, 16, PAG_COMMIT | OBJ_GIVEABLE | PAG_READ | PAG_WRITE), NO_ERROR);
  HWND submenu = 0;
  for (LONG pos = 0; pos < count && !submenu; ++pos) {
    USHORT id = SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(pos), MPVOID));
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, 100), MPFROMP(text));
    if (std::strncmp(static_cast<char*>(text), "~View", 5) != 0) continue;
    ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(item)));
    submenu = static_cast<PMENUITEM>(item)->hwndSubMenu;
  }
  ASSERT_NE(submenu, 0u);
  USHORT reload = SHORT1FROMMR(WinSendMsg(submenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID));
  WinSendMsg(submenu, MM_QUERYITEMTEXT, MPFROM2SHORT(reload, 100), MPFROMP(text));
  EXPECT_STREQ(static_cast<char*>(text), "~Reload");
  DosFreeMem(text);
  DosFreeMem(item);
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(reload), MPVOID);
  EXPECT_EQ(Text(log), "enter:http://example.test/a b;cmd:102;");

  // A posted command arrives later; a message whose parameters would be pointers
  // into our memory is not carried.
  ASSERT_TRUE(WinPostMsg(client, WM_COMMAND, MPFROMSHORT(101), MPVOID));
  EXPECT_TRUE(testenv::Eventually([&] { return Text(log).ends_with("cmd:101;"); }));
  char local[] = "x";
  EXPECT_EQ(WinSendMsg(field, EM_SETSEL, MPFROMP(local), MPFROMP(local)), nullptr);
  EXPECT_FALSE(WinPostMsg(field, WM_SETWINDOWPARAMS, MPFROMP(local), MPVOID));
  EXPECT_EQ(Text(frame_), "Peer Window");
}

TEST_F(WindowsOfAnotherProcess, HungPeerEndsRequestsInBoundedTimeAndDeadPeerIsForgotten) {
  setenv("PM_TIME_SCALE", "0.05", 1);
  HWND client = WinWindowFromID(frame_, FID_CLIENT);
  ASSERT_TRUE(WinPostMsg(client, WM_COMMAND, MPFROMSHORT(999), MPVOID));
  // The peer's main thread no longer answers: the read fails instead of waiting.
  EXPECT_TRUE(testenv::Eventually([&] { return WinQueryWindowText(frame_, 100, std::vector<char>(100).data()) == 0; }));

  kill(static_cast<pid_t>(pid_), SIGKILL);
  waitpid(static_cast<pid_t>(pid_), nullptr, 0);
  pid_ = 0;
  EXPECT_TRUE(SwitchList().empty());
  EXPECT_EQ(WinQueryWindowText(frame_, 100, std::vector<char>(100).data()), 0);
  EXPECT_FALSE(WinIsWindow(hab_, frame_));
}

// Two processes whose main threads ask each other at once: this one sends the peer
// a command, and the peer, inside that command, reads this process's switch list
// and a window text. Each main thread serves the other's requests while it waits
// for its own answer, as PM carries out a message sent to a thread that waits in
// WinSendMsg; a peer's window procedure sees the whole desktop.
TEST_F(WindowsOfAnotherProcess, MainThreadsThatAskEachOtherAtOnceBothGetTheirAnswers) {
  ULONG flags = FCF_TITLEBAR | FCF_TASKLIST;
  HWND own = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Asker Window", 0, NULLHANDLE, 0, nullptr);
  ASSERT_NE(own, 0u);
  HWND client = WinWindowFromID(frame_, FID_CLIENT);
  HWND log = WinWindowFromID(client, 200);
  unsigned before = pmipc::SwitchListFullWaitsInVain();

  MRESULT answer = WinSendMsg(client, WM_COMMAND, MPFROMSHORT(997), MPVOID);
  EXPECT_EQ(LONGFROMMR(answer), 12);
  EXPECT_EQ(Text(log), "asked:Asker Window;");
  EXPECT_EQ(pmipc::SwitchListFullWaitsInVain() - before, 0u);
  WinDestroyWindow(own);
}

// The state of the process's main thread: 'T' while the process is stopped, 'Z'
// once that thread has ended (the others may still be ending and hold the process's
// sockets open); 0 when the process has been reaped, all of it ended.
// The file is read with read(): one that was opened before the process was reaped
// fails with ESRCH, which a stream reports by throwing.
char ProcessState(PID pid) {
  std::string all;
  int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[1024];
  ssize_t n = read(fd, buf, sizeof(buf));
  close(fd);
  if (n <= 0) return 0;
  all.assign(buf, static_cast<size_t>(n));
  size_t close = all.rfind(')');
  return close != std::string::npos && close + 2 < all.size() ? all[close + 2] : 0;
}

// Peers stopped as with SIGSTOP never answer. They cost the switch list one full
// time-out together, not one each; after that each look gives them a short wait
// only, the peer that runs keeps its entry in every list, and a peer that runs
// again is back in the list without another full time-out; a stopped peer that is
// killed takes its open request with it.
TEST_F(WindowsOfAnotherProcess, StoppedPeersCostTheSwitchListOneSharedTimeOutThenOnlyShortWaits) {
  setenv("PM_TIME_SCALE", "0.4", 1);
  struct Peers {
    PID running = StartPeer();
    PID stopped = StartPeer();
    ~Peers() {
      for (PID pid : {running, stopped}) {
        if (pid) kill(static_cast<pid_t>(pid), SIGKILL);
      }
    }
  } more;
  ASSERT_NE(more.running, 0u);
  ASSERT_NE(more.stopped, 0u);
  ASSERT_TRUE(testenv::Eventually([&] {
    auto list = SwitchList();
    return EntryOf(list, more.running) && EntryOf(list, more.stopped);
  }));

  for (PID pid : {pid_, more.stopped}) {
    kill(static_cast<pid_t>(pid), SIGSTOP);
    ASSERT_TRUE(testenv::Eventually([&] { return ProcessState(pid) == 'T'; }));
  }
  unsigned before = pmipc::SwitchListFullWaitsInVain();
  const unsigned timeOutsBefore = pmipc::SwitchListFullTimeOuts();
  auto list = SwitchList();
  EXPECT_TRUE(EntryOf(list, more.running));
  EXPECT_FALSE(EntryOf(list, pid_));
  // Both waited in vain, within one time-out: asked one after the other they would
  // take one each.
  EXPECT_EQ(pmipc::SwitchListFullWaitsInVain() - before, 2u);
  EXPECT_EQ(pmipc::SwitchListFullTimeOuts() - timeOutsBefore, 1u);

  for (int i = 0; i < 10; ++i) {
    list = SwitchList();
    EXPECT_TRUE(EntryOf(list, more.running)) << "look " << i;
    EXPECT_FALSE(EntryOf(list, more.stopped)) << "look " << i;
  }
  EXPECT_EQ(pmipc::SwitchListFullWaitsInVain() - before, 2u);

  kill(static_cast<pid_t>(pid_), SIGCONT);
  EXPECT_TRUE(testenv::Eventually([&] { return EntryOf(SwitchList(), pid_) != nullptr; }));
  EXPECT_EQ(pmipc::SwitchListFullWaitsInVain() - before, 2u);
  EXPECT_EQ(pmipc::SwitchListFullTimeOuts() - timeOutsBefore, 1u);
  // The peer that runs again answers requests of every kind at once.
  EXPECT_EQ(Text(frame_), "Peer Window");

  EXPECT_EQ(pmipc::SwitchListOpenRequests(), 1u);
  const PID killed = more.stopped;
  kill(static_cast<pid_t>(killed), SIGKILL);
  more.stopped = 0;
  // Reaped, so that no thread of it holds its socket open any more.
  ASSERT_TRUE(testenv::Eventually([&] { return ProcessState(killed) == 0; }));
  SwitchList();
  EXPECT_EQ(pmipc::SwitchListOpenRequests(), 0u);
}

// A search of the whole desktop (as for the alternate location of the URL field)
// passes from this process's windows to those of the peer.
TEST_F(WindowsOfAnotherProcess, DesktopWalkGoesOnIntoTheOtherProcess) {
  ULONG flags = FCF_TITLEBAR;
  HWND own = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Own Window", 0, NULLHANDLE, 0, nullptr);
  ASSERT_NE(own, 0u);
  HWND field = WinWindowFromID(WinWindowFromID(frame_, 1015), 1016);
  ASSERT_TRUE(WinSetWindowText(field, "PLEASE FIND ME HERE"));

  std::vector<HWND> tops;
  for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h && tops.size() < 10; h = WinQueryWindow(h, QW_NEXT)) tops.push_back(h);
  ASSERT_EQ(tops.size(), 2u);
  EXPECT_EQ(tops[0], own);
  EXPECT_EQ(tops[1], frame_);

  // Depth first from the desktop, comparing texts without regard to case.
  std::function<HWND(HWND)> find = [&](HWND w) -> HWND {
    if (w != HWND_DESKTOP && strcasecmp(Text(w).c_str(), "please find me here") == 0) return w;
    for (HWND c = WinQueryWindow(w, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
      if (HWND hit = find(c)) return hit;
    }
    return 0;
  };
  EXPECT_EQ(find(HWND_DESKTOP), field);
  EXPECT_EQ(WinQueryWindowUShort(WinQueryWindow(field, QW_PARENT), QWS_ID), 1015);
  WinDestroyWindow(own);
}

}  // namespace
