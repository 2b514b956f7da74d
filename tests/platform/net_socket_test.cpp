// The socket family: thin shims over POSIX whose blocking calls wait in the layer,
// so that DosKillThread ends them and a killed thread's guarded socket is closed.
#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "eventually.h"
#include "pmdos.h"
#include "pmnet.h"
#include "loopback_listener.h"
#include "test_env.h"

namespace {

using testenv::LoopbackListener;

sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = pmnet::inet_addr("127.0.0.1");
  address.sin_port = htons(static_cast<uint16_t>(port));
  return address;
}

int ConnectTo(int port) {
  const int s = pmnet::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(port);
  if (pmnet::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    pmnet::soclose(s);
    return -1;
  }
  return s;
}

// True when the peer of fd closes within a generous bound.
bool PeerCloses(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 20000) != 1) return false;
  char byte;
  return ::recv(fd, &byte, 1, 0) == 0;
}

TEST(NetSocket, ConnectsSendsAndReceives) {
  ASSERT_EQ(pmnet::sock_init(), 0);
  LoopbackListener listener;
  const int s = ConnectTo(listener.port());
  ASSERT_GE(s, 0);
  const int peer = listener.Accept();
  EXPECT_EQ(pmnet::send(s, "HEAD", 4, 0), 4);
  char buffer[8] = {};
  EXPECT_EQ(::recv(peer, buffer, sizeof buffer, 0), 4);
  EXPECT_STREQ(buffer, "HEAD");
  ASSERT_EQ(::send(peer, "ok", 2, 0), 2);
  EXPECT_EQ(pmnet::recv(s, buffer, sizeof buffer, 0), 2);
  ::close(peer);
  EXPECT_EQ(pmnet::recv(s, buffer, sizeof buffer, 0), 0) << "the peer's close reads as 0";
  EXPECT_EQ(pmnet::soclose(s), 0);
}

TEST(NetSocket, FailuresReturnMinusOneWithTheError) {
  int port;
  {
    LoopbackListener gone;
    port = gone.port();
  }
  EXPECT_EQ(ConnectTo(port), -1);
  EXPECT_EQ(pmnet::sock_errno(), ECONNREFUSED);

  // Sending to a peer that has gone gives -1, not a signal that ends the program.
  LoopbackListener listener;
  const int s = ConnectTo(listener.port());
  ::close(listener.Accept());
  const std::string block(1 << 16, 'x');
  int rc = 0;
  for (int i = 0; i < 64 && rc >= 0; ++i) rc = pmnet::send(s, block.data(), static_cast<int>(block.size()), 0);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(pmnet::sock_errno() == EPIPE || pmnet::sock_errno() == ECONNRESET, true) << pmnet::sock_errno();
  // Nor does a plain write that another library makes on the socket (TLS does).
  ASSERT_EQ(pmnet::sock_init(), 0);
  ssize_t written = 0;
  for (int i = 0; i < 64 && written >= 0; ++i) written = ::write(s, block.data(), block.size());
  EXPECT_EQ(written, -1);
  EXPECT_EQ(errno, EPIPE);
  pmnet::soclose(s);
}

TEST(NetSocket, NonBlockingReceiveAndSelect) {
  testenv::TempDir dir;
  testenv::ScopedEnv fast("PM_TIME_SCALE", "0.01");
  LoopbackListener listener;
  const int s = ConnectTo(listener.port());
  const int peer = listener.Accept();
  int on = 1;
  ASSERT_EQ(pmnet::ioctl(s, FIONBIO, reinterpret_cast<char*>(&on), sizeof on), 0);
  char buffer[4];
  EXPECT_EQ(pmnet::recv(s, buffer, sizeof buffer, 0), -1);
  EXPECT_EQ(pmnet::sock_errno(), EWOULDBLOCK);

  // Nothing to read: 0 at the (scaled) time-out, the entry set to -1; writable: 1.
  int sockets[2] = {s, s};
  EXPECT_EQ(pmnet::select(sockets, 1, 1, 0, 60000), 1);
  EXPECT_EQ(sockets[0], -1);
  EXPECT_EQ(sockets[1], s);
  ASSERT_EQ(::send(peer, "x", 1, 0), 1);
  int readable[1] = {s};
  EXPECT_EQ(pmnet::select(readable, 1, 0, 0, -1), 1);
  EXPECT_EQ(readable[0], s);
  ::close(peer);
  pmnet::soclose(s);
}

TEST(NetSocket, ResolvesNamesAndDottedAddresses) {
  EXPECT_EQ(pmnet::inet_addr("127.0.0.1"), htonl(0x7F000001));
  EXPECT_EQ(pmnet::inet_addr("not an address"), INADDR_NONE);
  EXPECT_EQ(pmnet::gethostbyname("no-such-host.invalid"), nullptr);
  EXPECT_EQ(pmnet::gethostbyname(""), nullptr);

  // Each thread keeps its own result.
  hostent* mine = pmnet::gethostbyname("localhost");
  ASSERT_NE(mine, nullptr);
  std::thread other([] { EXPECT_EQ(pmnet::gethostbyname("no-such-host.invalid"), nullptr); });
  std::thread another([] { ASSERT_NE(pmnet::gethostbyname("127.0.0.2"), nullptr); });
  other.join();
  another.join();
  EXPECT_STREQ(mine->h_name, "localhost");
  EXPECT_EQ(mine->h_addrtype, AF_INET);
  in_addr first;
  std::memcpy(&first, mine->h_addr_list[0], sizeof first);
  EXPECT_EQ(first.s_addr, htonl(0x7F000001));
}

// A layer thread that waits in recv on a guarded socket until it is killed.
std::atomic<int> blockedPort{0};
std::atomic<bool> receiving{false};
void ReceiveForever(ULONG) {
  pmnet::SocketGuard s(ConnectTo(blockedPort));
  char buffer[16];
  receiving = true;
  pmnet::recv(s.get(), buffer, sizeof buffer, 0);
  ADD_FAILURE() << "recv returned although nothing was sent";
}

TEST(NetSocket, KillEndsABlockedReceiveAndClosesTheGuardedSocket) {
  LoopbackListener listener;
  blockedPort = listener.port();
  TID tid = 0;
  ASSERT_EQ(DosCreateThread(&tid, ReceiveForever, 0, 0, 61440), NO_ERROR);
  const int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  EXPECT_TRUE(testenv::Eventually([] { return receiving.load(); }));
  EXPECT_EQ(DosKillThread(tid), NO_ERROR);
  const APIRET waited = DosWaitThread(&tid, DCWW_WAIT);
  EXPECT_TRUE(waited == NO_ERROR || waited == ERROR_INVALID_THREADID) << waited;
  EXPECT_TRUE(PeerCloses(peer));
  ::close(peer);
}

}  // namespace
