// The socket transport between processes: private directory, peer checks, frames,
// dead sockets, and peers that never answer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "ipc_endpoint.h"
#include "ipc_exchange.h"
#include "ipc_internal.h"
#include "ipc_wire.h"
#include "test_env.h"

namespace {

using namespace pmipc;

std::string Echo(uint32_t op, std::string_view body) { return std::to_string(op) + ":" + std::string(body); }

// A child process that claims a slot, answers with Echo and reports its slot on
// the pipe; it lives until the test closes its end of the pipe or kills it.
struct ChildPeer {
  pid_t pid = -1;
  unsigned slot = 0;
  int toChild = -1;

  ChildPeer() {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(up[0]);
      close(down[1]);
      SetHandler(Echo);
      unsigned s = LocalSlot();
      (void)!write(up[1], &s, sizeof(s));
      char c;
      (void)!read(down[0], &c, 1);
      Shutdown();
      _exit(0);
    }
    close(up[1]);
    close(down[0]);
    toChild = down[1];
    (void)!read(up[0], &slot, sizeof(slot));
    close(up[0]);
  }
  void Crash() {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~ChildPeer() {
    if (toChild >= 0) close(toChild);
    if (pid > 0) waitpid(pid, nullptr, 0);
  }
};

TEST(IpcTransport, RequestReachesAnotherProcessAndDeadSocketIsCleanedUp) {
  testenv::TempDir tmp;
  ChildPeer child;
  ASSERT_GT(child.slot, 0u);

  auto peers = Peers();
  ASSERT_EQ(peers.size(), 1u);
  EXPECT_EQ(peers[0].slot, child.slot);
  std::string reply;
  ASSERT_EQ(Call(child.slot, 7, std::string("a\0b", 3), &reply, 2000), 1);
  EXPECT_EQ(reply, std::string("7:a\0b", 5));

  // A process that dies without closing leaves its socket behind; the next look
  // at the directory removes it.
  std::string path = peers[0].path;
  child.Crash();
  ASSERT_TRUE(testenv::FileExists(path));
  EXPECT_TRUE(Peers().empty());
  EXPECT_FALSE(testenv::FileExists(path));
  EXPECT_EQ(Call(child.slot, 7, "x", &reply, 2000), 0);
}

TEST(IpcTransport, SlotsAreDistinctAndOwnSocketIsNotAPeer) {
  testenv::TempDir tmp;
  ChildPeer a, b;
  ASSERT_GT(a.slot, 0u);
  ASSERT_GT(b.slot, 0u);
  EXPECT_NE(a.slot, b.slot);
  unsigned own = LocalSlot();
  ASSERT_GT(own, 0u);
  auto peers = Peers();
  ASSERT_EQ(peers.size(), 2u);
  for (const auto& p : peers) EXPECT_NE(p.slot, own);
  Shutdown();
}

TEST(IpcTransport, RequestToAHungProcessEndsInBoundedTime) {
  testenv::TempDir tmp;
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  Listener busy;
  ASSERT_EQ(busy.Start(tmp.file("busy.sock"),
                       [&](uint32_t, std::string_view, bool* known) {
                         *known = true;
                         std::unique_lock<std::mutex> lock(m);
                         cv.wait(lock, [&] { return release; });
                         return std::string("late");
                       }),
            1);
  std::string reply;
  EXPECT_EQ(CallPath(tmp.file("busy.sock"), 1, "", &reply, 200), 0);

  // A socket that accepts connections but never reads them.
  int raw = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = tmp.file("mute.sock");
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(bind(raw, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ASSERT_EQ(listen(raw, 4), 0);
  EXPECT_EQ(CallPath(path, 1, "", &reply, 200), 0);
  close(raw);

  {
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  busy.Stop();
}

TEST(IpcTransport, ListenerSurvivesMalformedFramesAndAnswersTheNextRequest) {
  testenv::TempDir tmp;
  Listener server;
  std::atomic<int> calls{0};
  ASSERT_EQ(server.Start(tmp.file("s.sock"),
                         [&](uint32_t op, std::string_view body, bool* known) {
                           ++calls;
                           *known = true;
                           return Echo(op, body);
                         }),
            1);
  const std::string garbage[] = {
      std::string(),                             // connect and close
      std::string("\x02\x00", 2),                // a cut length
      std::string("\xff\xff\xff\xff", 4),        // a frame far over the limit
      std::string("\x08\x00\x00\x00" "abc", 7),  // a frame cut short
      std::string("\x02\x00\x00\x00" "ab", 6),   // a frame too short for an op
  };
  for (const auto& bytes : garbage) {
    bool refused = false;
    int fd = ConnectPath(server.path(), 1000, &refused);
    ASSERT_GE(fd, 0);
    if (!bytes.empty()) {
      ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    shutdown(fd, SHUT_WR);
    char c;
    // The server closes without an answer.
    EXPECT_LE(recv(fd, &c, 1, MSG_WAITALL), 0);
    close(fd);
  }
  EXPECT_EQ(calls.load(), 0);
  std::string reply;
  ASSERT_EQ(CallPath(server.path(), 3, "ok", &reply, 2000), 1);
  EXPECT_EQ(reply, "3:ok");
}

// Peers that connect and send nothing, or half a request, or only a length, never
// hold up the others: a request made meanwhile is answered within a deadline
// shorter than the time the listener grants one silent peer, also when there are
// more silent peers than connections kept open.
TEST(IpcTransport, SilentAndSlowPeersHoldUpNoOtherRequest) {
  testenv::TempDir tmp;
  Listener server;
  ASSERT_EQ(server.Start(tmp.file("s.sock"),
                         [&](uint32_t op, std::string_view body, bool* known) {
                           *known = true;
                           return Echo(op, body);
                         }),
            1);
  const std::string partial[] = {std::string(), std::string("\x08\x00", 2),
                                 std::string("\x00\x00\x40\x00", 4)};  // 4 MB announced, none sent
  std::vector<int> idle;
  for (int i = 0; i < 40; ++i) {
    int fd = ConnectPath(server.path(), 1000, nullptr);
    ASSERT_GE(fd, 0);
    const std::string& bytes = partial[i % 3];
    if (!bytes.empty()) {
      ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    idle.push_back(fd);
    std::string reply;
    if (i % 8 == 7) {
      ASSERT_EQ(CallPath(server.path(), 4, "busy", &reply, 1000), 1) << "after " << i + 1 << " silent peers";
      EXPECT_EQ(reply, "4:busy");
    }
  }
  std::string reply;
  EXPECT_EQ(CallPath(server.path(), 5, "last", &reply, 1000), 1);
  EXPECT_EQ(reply, "5:last");
  for (int fd : idle) close(fd);
}

// Requests to several peers at once read every answer with checked lengths: a
// whole answer is taken, a refusal, a cut or oversized frame fails, and a peer
// that says nothing leaves its request pending at the deadline.
TEST(IpcTransport, ExchangesTakeWholeAnswersOnlyAndLeaveSilentPeersPending) {
  testenv::TempDir tmp;
  const std::string kAnswer = std::string("\x0a\x00\x00\x00\x01\x00\x00\x00", 8) + "answer";
  struct Case {
    const char* name;
    std::string bytes;  // what the peer writes back
    bool closes;        // the peer closes after writing
    Exchange::State state;
    const char* reply;  // the answer taken, 0 for none
  };
  const Case cases[] = {
      {"whole answer", kAnswer, false, Exchange::State::Answered, "answer"},
      {"bytes after the frame", kAnswer + "trailing", true, Exchange::State::Answered, "answer"},
      {"refused", std::string("\x04\x00\x00\x00\x00\x00\x00\x00", 8), false, Exchange::State::Answered, nullptr},
      {"frame over the limit", std::string("\xff\xff\xff\xff", 4), false, Exchange::State::Failed, nullptr},
      {"cut short", kAnswer.substr(0, 9), true, Exchange::State::Failed, nullptr},
      {"silent", std::string(), false, Exchange::State::Receiving, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = tmp.file("peer.sock");
    int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(listen(server, 4), 0);

    Exchange x;
    ASSERT_TRUE(x.Start(path, 9, "body", DeadlineIn(100)));
    int conn = accept(server, nullptr, nullptr);
    ASSERT_GE(conn, 0);
    std::string request(12, '\0');
    ASSERT_EQ(recv(conn, request.data(), request.size(), MSG_WAITALL), 12);
    EXPECT_EQ(request, std::string("\x08\x00\x00\x00\x09\x00\x00\x00", 8) + "body");
    if (!c.bytes.empty()) {
      ASSERT_EQ(send(conn, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
    }
    if (c.closes) close(conn);
    RunExchanges({&x});

    EXPECT_EQ(x.state(), c.state);
    std::string reply;
    EXPECT_EQ(x.Answer(&reply), c.reply != nullptr);
    if (c.reply) {
      EXPECT_EQ(reply, c.reply);
    }
    if (!c.closes) close(conn);
    close(server);
    unlink(path.c_str());
  }
}

TEST(IpcTransport, WireReaderRefusesTruncatedFields) {
  WireWriter w;
  w.u32(5).str("hello").u64(0x1122334455667788ull);
  const std::string& all = w.bytes();
  for (size_t cut = 0; cut < all.size(); ++cut) {
    WireReader r(std::string_view(all).substr(0, cut));
    uint32_t a = 0;
    std::string s;
    uint64_t b = 0;
    EXPECT_FALSE(r.u32(&a) && r.str(&s) && r.u64(&b)) << "cut at " << cut;
  }
  WireReader r(all);
  uint32_t a = 0;
  std::string s;
  uint64_t b = 0;
  ASSERT_TRUE(r.u32(&a) && r.str(&s) && r.u64(&b));
  EXPECT_EQ(s, "hello");
  EXPECT_EQ(b, 0x1122334455667788ull);
  EXPECT_TRUE(r.atEnd());
}

TEST(IpcTransport, DirectoryIsMadePrivateAndForeignOrLinkedDirectoriesAreRefused) {
  testenv::TempDir tmp;
  std::string open = tmp.file("open");
  ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
  chmod(open.c_str(), 0777);
  ASSERT_EQ(EnsurePrivateDirectory(open), 1);
  struct stat st {};
  ASSERT_EQ(stat(open.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  std::string link = tmp.file("link");
  ASSERT_EQ(symlink(open.c_str(), link.c_str()), 0);
  EXPECT_EQ(EnsurePrivateDirectory(link), 0);

  ASSERT_EQ(EnsurePrivateDirectory(tmp.file("ipc")), 1);
  setenv("PM_IPC_DIR", link.c_str(), 1);
  EXPECT_EQ(Directory(), "");
  EXPECT_EQ(LocalSlot(), 0u);

  if (geteuid() == 0) {
    std::string theirs = tmp.file("theirs");
    ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(EnsurePrivateDirectory(theirs), 0);
  }
}

// Anyone can create /tmp/pm-UID first: a name held by another user or planted as a
// link is refused with a reason, and the sockets go to the user's own cache instead.
TEST(IpcTransport, SharedDirectoryTakenByAnotherIsRefusedForAPrivateFallback) {
  testenv::TempDir tmp;
  const std::string uid = std::to_string(geteuid());
  std::string planted = tmp.file("planted");
  ASSERT_EQ(mkdir(planted.c_str(), 0777), 0);
  ASSERT_EQ(symlink(planted.c_str(), tmp.file("linked").c_str()), 0);
  std::vector<std::string> taken = {tmp.file("linked")};
  if (geteuid() == 0) {
    std::string theirs = tmp.file("theirs");
    ASSERT_EQ(mkdir(theirs.c_str(), 0777), 0);
    chmod(theirs.c_str(), 0777);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    taken.push_back(theirs);
  }
  for (const std::string& shared : taken) {
    std::string refusal;
    // ~/.cache is made when missing; XDG_CACHE_HOME is taken when set.
    std::string home = tmp.file("home");
    mkdir(home.c_str(), 0700);
    EXPECT_EQ(ChooseDirectory({"", "", shared, "", home}, &refusal), home + "/.cache/pm-" + uid);
    EXPECT_NE(refusal.find(shared), std::string::npos) << refusal;
    EXPECT_EQ(ChooseDirectory({"", "", shared, tmp.file("cache"), home}, &refusal), tmp.file("cache") + "/pm-" + uid);
    EXPECT_EQ(ChooseDirectory({"", "", shared, "", ""}, &refusal), "");
    EXPECT_FALSE(refusal.empty());
  }
  // A free shared name is still taken as before, and PM_IPC_DIR has no fallback.
  std::string refusal;
  EXPECT_EQ(ChooseDirectory({"", "", tmp.file("free"), "", tmp.file("home")}, &refusal), tmp.file("free"));
  EXPECT_EQ(refusal, "");
  EXPECT_EQ(ChooseDirectory({tmp.file("linked"), "", tmp.file("free"), "", ""}, &refusal), "");
  EXPECT_NE(refusal.find("symbolic link"), std::string::npos) << refusal;
}

// Both ends check the uid of the other: a process of another user gets no answer,
// and a socket served by another user is not spoken to.
TEST(IpcTransport, PeersOfAnotherUserAreRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  testenv::TempDir tmp;
  chmod(tmp.path().c_str(), 0711);
  std::string shared = tmp.file("shared");
  ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
  chmod(shared.c_str(), 0777);

  std::atomic<int> calls{0};
  Listener ours;
  ASSERT_EQ(ours.Start(shared + "/ours.sock",
                       [&](uint32_t op, std::string_view body, bool* known) {
                         ++calls;
                         *known = true;
                         return Echo(op, body);
                       }),
            1);
  chmod((shared + "/ours.sock").c_str(), 0777);

  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    // As the other user: our request goes unanswered...
    std::string reply;
    int answered = CallPath(shared + "/ours.sock", 1, "x", &reply, 1000);
    // ...and it serves a socket of its own that root must not speak to.
    Listener theirs;
    int started = theirs.Start(shared + "/theirs.sock", [](uint32_t, std::string_view, bool* known) {
      *known = true;
      return std::string("hi");
    });
    char c = 0;
    (void)!write(up[1], &c, 1);
    (void)!read(down[0], &c, 1);  // until the parent has tried
    _exit(answered ? 1 : (started ? 0 : 2));
  }
  char c;
  ASSERT_EQ(read(up[0], &c, 1), 1);
  std::string reply;
  EXPECT_EQ(CallPath(shared + "/theirs.sock", 1, "x", &reply, 1000), 0);
  (void)!write(down[1], &c, 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(calls.load(), 0);
}

}  // namespace
