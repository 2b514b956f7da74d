#include "http_connection.h"

#include <arpa/inet.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdlib>

#include "pmnet.h"

namespace {

bool IsAddressLiteral(const char* host) {
  in_addr ignored{};
  return inet_pton(AF_INET, host, &ignored) == 1;
}

// The TLS library keeps its global state to the end of the process instead of
// freeing it in an exit handler: a request thread still at work while the process
// ends (one that overran its time-out, or one the end of the program could not
// wait for) goes on using that state.
bool PrepareTlsLibrary() {
  static const bool ready = OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1;
  return ready;
}

}  // namespace

ThreadTlsState::~ThreadTlsState() { OPENSSL_thread_stop(); }

HttpConnection::HttpConnection(int socket) : socket_(socket) {}

HttpConnection::~HttpConnection() {
  if (tls_) {
    // A close alert if the socket takes it now; nothing waits for the answer.
    SSL_shutdown(tls_);
    SSL_free(tls_);
  }
  if (context_) SSL_CTX_free(context_);
  if (socket_ >= 0) pmnet::soclose(socket_);
}

int HttpConnection::WaitSocket(bool forWrite, ULONG timeoutMs) {
  int sockets[1] = {socket_};
  return pmnet::select(sockets, forWrite ? 0 : 1, forWrite ? 1 : 0, 0, static_cast<long>(timeoutMs)) > 0;
}

int HttpConnection::StartTls(const char* host, ULONG timeoutMs) {
  if (!PrepareTlsLibrary()) return 0;
  ERR_clear_error();
  context_ = SSL_CTX_new(TLS_client_method());
  if (!context_) return 0;
  SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
  SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
  const char* anchors = std::getenv(kTrustAnchorsVariable);
  const int loaded = (anchors && *anchors) ? SSL_CTX_load_verify_locations(context_, anchors, nullptr)
                                           : SSL_CTX_set_default_verify_paths(context_);
  if (loaded != 1) return 0;

  tls_ = SSL_new(context_);
  if (!tls_) return 0;
  if (IsAddressLiteral(host)) {
    if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(tls_), host) != 1) return 0;
  } else {
    if (SSL_set_tlsext_host_name(tls_, host) != 1 || SSL_set1_host(tls_, host) != 1) return 0;
  }
  // The socket stops blocking so that every wait happens in the layer's select,
  // where a kill request or the time-out ends it.
  int on = 1;
  if (pmnet::ioctl(socket_, FIONBIO, reinterpret_cast<char*>(&on), sizeof on) != 0) return 0;
  if (SSL_set_fd(tls_, socket_) != 1) return 0;
  for (;;) {
    const int rc = SSL_connect(tls_);
    if (rc == 1) break;
    const int error = SSL_get_error(tls_, rc);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
      if (!WaitSocket(error == SSL_ERROR_WANT_WRITE, timeoutMs)) return 0;
      continue;
    }
    return 0;
  }
  return SSL_get_verify_result(tls_) == X509_V_OK ? 1 : 0;
}

int HttpConnection::Send(const char* data, size_t length, ULONG timeoutMs) {
  if (!tls_) return pmnet::send(socket_, data, static_cast<int>(length), 0) == static_cast<int>(length);
  size_t sent = 0;
  while (sent < length) {
    ERR_clear_error();
    const int rc = SSL_write(tls_, data + sent, static_cast<int>(length - sent));
    if (rc > 0) {
      sent += static_cast<size_t>(rc);
      continue;
    }
    const int error = SSL_get_error(tls_, rc);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return 0;
    if (!WaitSocket(error == SSL_ERROR_WANT_WRITE, timeoutMs)) return 0;
  }
  return 1;
}

int HttpConnection::Fill(ULONG timeoutMs) {
  next_ = end_ = 0;
  if (!tls_) {
    const int n = pmnet::recv(socket_, buffer_, sizeof buffer_, 0);
    if (n <= 0) return 0;
    end_ = static_cast<size_t>(n);
    return 1;
  }
  for (;;) {
    ERR_clear_error();
    const int rc = SSL_read(tls_, buffer_, sizeof buffer_);
    if (rc > 0) {
      end_ = static_cast<size_t>(rc);
      return 1;
    }
    const int error = SSL_get_error(tls_, rc);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return 0;
    if (!WaitSocket(error == SSL_ERROR_WANT_WRITE, timeoutMs)) return 0;
  }
}

int HttpConnection::ReceiveByte(char* byte, ULONG timeoutMs) {
  if (next_ == end_ && !Fill(timeoutMs)) return 0;
  *byte = buffer_[next_++];
  return 1;
}
