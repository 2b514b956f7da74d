// The connect and receive threads of the HEAD client. Each runs one network step
// while the caller waits for it with a time-out; a thread that overruns is killed,
// and whatever it still produces is dropped by the thread itself (its connection
// is closed as it unwinds or ends), never handed to a caller that stopped waiting.
#pragma once

#include <memory>

#include "http_connection.h"
#include "http_head.h"

// The connect step on its own thread (32,768-byte stack): lookup, connect, tunnel,
// TLS. The connection, or null when the try failed or took longer than 60 s.
std::shared_ptr<HttpConnection> ConnectWithTimeout(HeadRequest* request, const ConnectPlan& plan);

// Reads the response headers on the receive thread (61,440-byte stack) and waits
// at most 60 s for them. On 1 the request's statusCode, location, headerText and
// (when sent) lastModified hold the response's.
int ReadHeadersWithTimeout(HeadRequest* request, const std::shared_ptr<HttpConnection>& connection);
