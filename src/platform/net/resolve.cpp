// Host names and dotted addresses. gethostbyname keeps its result per thread, so
// two threads may resolve at once.
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <vector>

#include "pmnet.h"

namespace pmnet {
namespace {

struct HostEntry {
  hostent entry{};
  char name[256] = {};
  std::vector<in_addr> addresses;
  std::vector<char*> addressList;
  char* noAliases[1] = {nullptr};
};

thread_local HostEntry resolved;

}  // namespace

hostent* gethostbyname(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &list) != 0 || list == nullptr) {
    errno = EHOSTUNREACH;
    return nullptr;
  }
  HostEntry& host = resolved;
  host.addresses.clear();
  for (addrinfo* ai = list; ai; ai = ai->ai_next) {
    if (ai->ai_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in))
      host.addresses.push_back(reinterpret_cast<sockaddr_in*>(ai->ai_addr)->sin_addr);
  }
  freeaddrinfo(list);
  if (host.addresses.empty()) return nullptr;
  host.addressList.clear();
  for (in_addr& address : host.addresses) host.addressList.push_back(reinterpret_cast<char*>(&address));
  host.addressList.push_back(nullptr);
  std::strncpy(host.name, name, sizeof host.name - 1);
  host.entry.h_name = host.name;
  host.entry.h_aliases = host.noAliases;
  host.entry.h_addrtype = AF_INET;
  host.entry.h_length = sizeof(in_addr);
  host.entry.h_addr_list = host.addressList.data();
  return &host.entry;
}

in_addr_t inet_addr(const char* text) { return text ? ::inet_addr(text) : INADDR_NONE; }

}  // namespace pmnet
