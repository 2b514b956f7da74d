// The HEAD client beside curl -I on the same local nginx. Each round asks for the
// same page kRequests times: ours one HttpHead after another in this process, curl
// as one process given the address kRequests times. Both speak HTTP/1.0, so every
// request has a connection of its own on both sides, as the client's always does.
//
// Goal: at most 1.5 times curl's time. Both make one connection per request and do
// the same on the wire; ours adds fresh libcurl handles per request, its own header
// reading and a request seven times as long, curl its process start spread over
// the round and its output. Those are a few microseconds beside a loopback exchange
// of about a hundred; half again curl's time leaves room for them and still catches
// a client that waits where it need not (a timer, or a hand-off between threads:
// one connect and one receive thread per request cost about 3 ms each time on a
// busy machine).
#include <cstdio>
#include <string>
#include <vector>

#include "bench_util.h"
#include "http_head.h"
#include "test_env.h"
#include "test_servers.h"

namespace {

constexpr int kRequests = 500;
constexpr int kRounds = 7;
constexpr double kGoal = 1.5;

}  // namespace

int main() {
  testenv::TempDir dir;
  testnet::TestCertificates certificates;
  std::string error;
  if (!testnet::MakeTestCertificates(dir.path(), &certificates, &error)) {
    std::printf("HEAD client: %s FAIL\n", error.c_str());
    return 1;
  }
  testnet::Nginx nginx(dir.path(), certificates);
  if (!nginx.ok()) {
    std::printf("HEAD client: %s FAIL\n", nginx.error().c_str());
    return 1;
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(nginx.port()) + "/page.html";

  auto ours = [&] {
    const double start = Seconds();
    for (int i = 0; i < kRequests; ++i) {
      HeadRequest request{};
      std::snprintf(request.url, sizeof request.url, "%s", url.c_str());
      if (HttpHead(&request) != 1 || request.statusCode != 200 || request.lastModified[0] == '\0') return -1.0;
    }
    return Seconds() - start;
  };
  std::vector<std::string> curl = {"curl", "--silent", "--fail", "--head", "--http1.0", "--output", "/dev/null"};
  for (int i = 0; i < kRequests; ++i) curl.push_back(url);
  auto anchor = [&] { return RunSeconds(curl); };

  std::printf("HEAD of one page on loopback nginx, %d requests a round, %d rounds\n", kRequests, kRounds);
  PrintMachineLoad();
  const Comparison result = CompareRounds("HEAD client", ours, "curl -I", anchor, kRounds, kGoal);
  if (result.ratio > 0) {
    std::printf("per request: ours %.1f us, curl -I %.1f us (medians)\n", result.ours.median / kRequests * 1e6,
                result.anchor.median / kRequests * 1e6);
  }
  return result.pass ? 0 : 1;
}
