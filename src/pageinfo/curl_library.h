// libcurl and the TLS library, loaded when the first connection is made instead of
// when the program starts: with what they load themselves (a second TLS library,
// Kerberos, LDAP, SSH and more, some 26 libraries) they took about a quarter of
// the program's start-up to its painted toolbar, for a window the user may never
// open.
#pragma once

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/ssl.h>

// The functions the HEAD client calls, with the types the headers declare.
struct CurlLibrary {
  decltype(&curl_global_init) global_init;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_free) free;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_send) easy_send;
  decltype(&curl_easy_recv) easy_recv;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_setopt) multi_setopt;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_socket_action) multi_socket_action;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_timeout) multi_timeout;
  // The TLS library's.
  decltype(&OPENSSL_init_ssl) init_ssl;
  decltype(&OPENSSL_thread_stop) thread_stop;
};

// The libraries' functions, loaded on the first call (the TLS library's global
// state set up first, then libcurl's); null when they cannot be loaded, and then
// on every later call too. Safe from any thread.
const CurlLibrary* LoadCurl();
// The functions when LoadCurl has loaded them, else null; never loads.
const CurlLibrary* LoadedCurl();
