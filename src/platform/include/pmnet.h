// TCP/IP socket calls of the system layer, in the BSD shapes of the OS/2 stack.
//
// The calls live in namespace pmnet so that they do not replace the C library's
// functions of the same names for the whole process; program code calls them
// qualified (pmnet::connect). The blocking calls (connect, send, recv, select) wait
// inside the layer: DosKillThread ends them, and select's time-out is scaled by
// PM_TIME_SCALE.
#pragma once

#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include "pmtypes.h"

namespace pmnet {

// Prepares the socket library; 0 on success. From then on a write to a connection
// that the peer has closed fails instead of ending the program (SIGPIPE ignored).
int sock_init();
// The error of the calling thread's last failed socket call (an errno value).
int sock_errno();

// The addresses of a host name (IPv4 only, as the OS/2 stack gives them), or null
// when the name cannot be resolved. The result belongs to the calling thread and
// stays valid until its next gethostbyname.
hostent* gethostbyname(const char* name);
// The address of a dotted decimal text in network byte order; INADDR_NONE when the
// text is no address.
in_addr_t inet_addr(const char* text);

int socket(int domain, int type, int protocol);
// Waits for the connection inside the layer. 0 on success, -1 on failure.
int connect(int s, sockaddr* name, int namelen);
// Sends all of buf (a blocking socket waits until it can); the number of bytes
// sent, or -1. A peer that has gone away gives -1, never a signal.
int send(int s, const char* buf, int len, int flags);
// Receives up to len bytes; 0 when the peer has closed, -1 on failure. A blocking
// socket waits inside the layer; a non-blocking one fails with EWOULDBLOCK.
int recv(int s, char* buf, int len, int flags);
int soclose(int s);

// FIONBIO with a nonzero int at data makes the socket non-blocking.
int ioctl(int s, int cmd, char* data, int length);

// Waits until sockets are ready: s holds noreads sockets to read, then nowrites to
// write, then noexcepts for exceptional conditions; entries that are not ready are
// set to -1. timeout in milliseconds (-1: no limit). The number of ready sockets,
// 0 at the time-out, -1 on failure.
int select(int* s, int noreads, int nowrites, int noexcepts, long timeout);

// Closes the socket it holds when it goes out of scope, also when a killed thread
// unwinds.
class SocketGuard {
 public:
  explicit SocketGuard(int s = -1) : s_(s) {}
  ~SocketGuard() {
    if (s_ >= 0) soclose(s_);
  }
  SocketGuard(const SocketGuard&) = delete;
  SocketGuard& operator=(const SocketGuard&) = delete;
  int get() const { return s_; }
  int release() {
    int s = s_;
    s_ = -1;
    return s;
  }

 private:
  int s_;
};

}  // namespace pmnet
