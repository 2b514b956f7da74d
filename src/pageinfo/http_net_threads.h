// The connect and receive threads of the HEAD client. Each runs one network step
// while the caller waits for it with a time-out; a thread that overruns is killed,
// and whatever it still produces is dropped by the thread itself (its socket is
// closed as it unwinds or ends), never handed to a caller that stopped waiting.
#pragma once

#include <memory>

#include "http_head.h"
#include "http_address.h"

// Where the connect step goes and what it does before the request is sent.
struct ConnectPlan {
  char host[kHostValueLength + 1];  // the server or the proxy
  int port;
  // Through the proxy to an https server: CONNECT tunnelTo ("host:port") first.
  bool tunnel;
  char tunnelTo[kHostValueLength + 8];
  // https: TLS with tlsHost's certificate once connected.
  bool tls;
  char tlsHost[kHostValueLength + 1];
};

// The connect step on its own thread (32,768-byte stack): resolve, connect, tunnel,
// TLS. The connection, or null when the try failed or took longer than 60 s.
std::shared_ptr<HttpConnection> ConnectWithTimeout(HeadRequest* request, const ConnectPlan& plan);

// The response headers read by the receive thread.
struct ResponseHeaders {
  LONG statusCode;
  char location[800];
  char lastModified[101];
  bool hasLastModified;
  char headerText[1024];
};

// Reads header lines up to the empty line and takes in the status, location,
// last-modified and the header text. 1 when the block was complete and began a
// response (it had a status line), 0 otherwise.
int ReadHeaderBlock(HttpConnection& connection, ResponseHeaders* headers);

// Reads the response headers on the receive thread (61,440-byte stack) and waits
// at most 60 s for them. On 1 the request's statusCode, location, headerText and
// (when sent) lastModified hold the response's.
int ReadHeadersWithTimeout(HeadRequest* request, const std::shared_ptr<HttpConnection>& connection);
