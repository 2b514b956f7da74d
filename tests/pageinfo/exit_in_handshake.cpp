// A process that ends while the web page information request it started waits in
// a TLS handshake, as a thread that the end of the program could not wait for
// does. Its own server accepts the connection and never answers the client's
// hello. It lets go of the connection only once the process is ending, from an
// exit handler registered before the TLS library is first used, so that it runs
// after any exit handler of that library: the request's thread then works on in
// the TLS library while the process ends, and the handler waits until the request
// has ended. Exit status 0 when all of that went without a fault.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "loopback_listener.h"
#include "page_info_request.h"
#include "pmdos.h"
#include "pmwin.h"

namespace {

constexpr int kBoundMs = 30000;

testenv::LoopbackListener server;
int connection = -1;
TID worker = 0;
std::mutex mutex;
std::condition_variable reportCame;
bool reported = false;

void Report(void*, const PageInfoResult&) {
  std::lock_guard<std::mutex> lock(mutex);
  reported = true;
  reportCame.notify_all();
}

// The handshake fails now, and the request's retries find no server.
void ReleaseHandshakeAtExit() {
  server.Close();
  if (connection >= 0) ::close(connection);
  std::unique_lock<std::mutex> lock(mutex);
  if (!reportCame.wait_for(lock, std::chrono::milliseconds(kBoundMs), [] { return reported; })) {
    std::fprintf(stderr, "the request did not end while the process ended\n");
    std::_Exit(4);
  }
  lock.unlock();
  // The worker's last steps come after its report.
  if (worker != 0) DosWaitThread(&worker, DCWW_WAIT);
}

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, kBoundMs) == 1;
}

}  // namespace

int main() {
  // The main thread's queue first, as in the program: the layer's state is made
  // before the handler is registered and so outlives it.
  const HAB hab = WinInitialize(0);
  if (!WinCreateMsgQueue(hab, 0)) return 2;
  std::atexit(ReleaseHandshakeAtExit);
  // The request's failure box is answered at once.
  PmSetMessageBoxHook([](const PmMessageBoxCall&) -> ULONG { return MBID_OK; });
  if (server.fd() < 0) return 2;

  const std::string address = "https://127.0.0.1:" + std::to_string(server.port()) + "/page.html";
  HeadRequest settings{};
  PageInfoWork work;
  if (!StartPageInfoRequest(&work, address.c_str(), settings, Report, nullptr)) return 2;
  worker = PageInfoWorkerThread(work);

  // Once the client's hello has come, its thread waits in the handshake.
  if (!Readable(server.fd()) || (connection = server.Accept()) < 0) return 3;
  char hello[16];
  if (!Readable(connection) || ::recv(connection, hello, sizeof hello, MSG_PEEK) <= 0) return 3;
  std::fprintf(stderr, "the handshake has begun; ending\n");
  return 0;
}
