// The HTTP HEAD client: asks a page's web server for the page's headers, directly
// or through the HTTP proxy of the settings, follows one redirect, and guards each
// network step with a time-out.
#pragma once

#include <cstddef>
#include <memory>

#include "http_header_block.h"
#include "pmtypes.h"

// One request and its answer.
struct HeadRequest {
  char url[800];           // the address; a followed redirect replaces it
  char location[800];      // the last "location:" header, cleared before each read
  char lastModified[101];  // the last "last-modified:" header, cleared by the caller
  char headerText[1024];   // the header lines joined with CR LF, cleared before each read
  const char* proxyServer;  // the settings' texts, read live
  const char* proxyPort;
  const char* proxyIgnore;
  LONG proxyEnabled;
  LONG statusCode;  // of the last response, 0 before one is read
  TID netThread;    // 0: the exchange runs on the caller's thread, which a stop ends
  HWND ownerWindow;  // owner of the failure message box; 0 is the desktop
  int socket;        // socket of the current attempt, 0 when none
};

// Every network wait of the client (milliseconds, scaled by PM_TIME_SCALE).
constexpr ULONG kHttpTimeoutMs = 60000;
// Pause after a failed connect try and after a failed read.
constexpr ULONG kHttpRetryPauseMs = 500;
// The text of the failure message box.
constexpr const char* kNoConnectionText = "A connection to the HTTP server could not be established.";

// Runs the exchange for request->url. 1 when a final response was read (any
// status but a followed redirect); the caller then reads lastModified and
// headerText. 0 otherwise; when the last attempt could not connect, a message box
// owned by ownerWindow says so first. An address holding control characters is
// refused without a request.
int HttpHead(HeadRequest* request);

// The bytes of the request for a target and Host value, all sent in one call.
// Returns the length, 0 when it does not fit.
size_t BuildHeadRequestText(const char* target, const char* host, char* text, size_t size);
