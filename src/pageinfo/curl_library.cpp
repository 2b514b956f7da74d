#include "curl_library.h"

#include <dlfcn.h>
#include <openssl/opensslv.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

#define LUMIVANE_TEXT(x) #x
#define LUMIVANE_SONAME(name, version) name ".so." LUMIVANE_TEXT(version)
// The libraries the program was built against, by their run-time names.
constexpr const char* kTlsLibrary = LUMIVANE_SONAME("libssl", OPENSSL_SHLIB_VERSION);
constexpr const char* kCurlLibrary = "libcurl.so.4";

std::atomic<const CurlLibrary*> loaded{nullptr};

// Each function by its name, with the type of the declaration the headers give.
template <typename Function>
bool Bind(void* library, const char* name, Function** function) {
  *function = reinterpret_cast<Function*>(dlsym(library, name));
  if (!*function) std::fprintf(stderr, "lumivane: %s is missing from the libraries loaded\n", name);
  return *function != nullptr;
}

bool Load(CurlLibrary* f) {
  // Never closed: the TLS library keeps its state to the end of the process.
  void* tls = dlopen(kTlsLibrary, RTLD_NOW | RTLD_LOCAL);
  void* curl = tls ? dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!curl) {
    std::fprintf(stderr, "lumivane: cannot load %s: %s\n", tls ? kCurlLibrary : kTlsLibrary, dlerror());
    return false;
  }
  bool ok = Bind(tls, "OPENSSL_init_ssl", &f->init_ssl) && Bind(tls, "OPENSSL_thread_stop", &f->thread_stop);
  ok = ok && Bind(curl, "curl_global_init", &f->global_init) && Bind(curl, "curl_url", &f->url) &&
       Bind(curl, "curl_url_cleanup", &f->url_cleanup) && Bind(curl, "curl_url_set", &f->url_set) &&
       Bind(curl, "curl_url_get", &f->url_get) && Bind(curl, "curl_free", &f->free) &&
       Bind(curl, "curl_easy_init", &f->easy_init) && Bind(curl, "curl_easy_cleanup", &f->easy_cleanup) &&
       Bind(curl, "curl_easy_setopt", &f->easy_setopt) && Bind(curl, "curl_easy_getinfo", &f->easy_getinfo) &&
       Bind(curl, "curl_easy_send", &f->easy_send) && Bind(curl, "curl_easy_recv", &f->easy_recv) &&
       Bind(curl, "curl_multi_init", &f->multi_init) && Bind(curl, "curl_multi_cleanup", &f->multi_cleanup) &&
       Bind(curl, "curl_multi_setopt", &f->multi_setopt) &&
       Bind(curl, "curl_multi_add_handle", &f->multi_add_handle) &&
       Bind(curl, "curl_multi_remove_handle", &f->multi_remove_handle) &&
       Bind(curl, "curl_multi_socket_action", &f->multi_socket_action) &&
       Bind(curl, "curl_multi_info_read", &f->multi_info_read) && Bind(curl, "curl_multi_timeout", &f->multi_timeout);
  if (!ok) return false;
  // The TLS library keeps its global state to the end of the process instead of
  // freeing it in an exit handler: a request thread still at work while the
  // process ends (one that overran its time-out, or one the end of the program
  // could not wait for) goes on using that state. The first initialisation
  // decides, so it comes before libcurl's.
  return f->init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr) == 1 && f->global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

}  // namespace

const CurlLibrary* LoadCurl() {
  static const CurlLibrary* const library = [] {
    static CurlLibrary functions{};
    const CurlLibrary* result = Load(&functions) ? &functions : nullptr;
    loaded.store(result, std::memory_order_release);
    return result;
  }();
  return library;
}

const CurlLibrary* LoadedCurl() { return loaded.load(std::memory_order_acquire); }
