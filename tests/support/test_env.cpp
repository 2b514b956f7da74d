#include "test_env.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "eventually.h"
#include "pmdos.h"

namespace testenv {

bool IsUtf8(const std::string& bytes) {
  // The C library's converter from UTF-8 to itself stops at the first byte that
  // does not belong to a well-formed character.
  iconv_t cd = iconv_open("UTF-8", "UTF-8");
  std::string in = bytes, out(bytes.size() + 16, '\0');
  char* inp = in.data();
  char* outp = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
  iconv_close(cd);
  return ok;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lumivane-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
  setenv("PM_USER_PROFILE", file("user.ini").c_str(), 1);
  setenv("PM_IPC_DIR", file("ipc").c_str(), 1);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

void Backdate(const std::string& path) {
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

namespace {
int crashPointsToKillAt = 0;
int crashPointsPassed = 0;

void KillAtChosenCrashPoint(const char*, const char*) {
  if (++crashPointsPassed == crashPointsToKillAt) raise(SIGKILL);
}
}  // namespace

int RunKilledAtCrashPoint(int killAt, const std::function<void()>& work) {
  std::fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    crashPointsToKillAt = killAt;
    PmSetCrashPointHook(KillAtChosenCrashPoint);
    work();
    _exit(crashPointsPassed < 100 ? crashPointsPassed : 100);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -2;
  if (WIFSIGNALED(status)) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

namespace {
// The output of a shell command, at most limit bytes of it.
std::string CommandOutput(const std::string& command, size_t limit = 64 * 1024) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0 && out.size() < limit) out.append(buffer, got);
  return out;
}

std::string DescribeProcess(pid_t pid) {
  namespace fs = std::filesystem;
  const std::string proc = "/proc/" + std::to_string(pid);
  std::string text = "process " + std::to_string(pid) + " has not ended; its threads:\n";
  std::error_code error;
  for (const auto& task : fs::directory_iterator(proc + "/task", error)) {
    const std::string dir = task.path().string();
    std::string comm = ReadFile(dir + "/comm");
    if (!comm.empty() && comm.back() == '\n') comm.pop_back();
    const std::string stat = ReadFile(dir + "/stat");
    const size_t close = stat.rfind(')');
    const std::string state = close != std::string::npos && close + 2 < stat.size() ? stat.substr(close + 2, 1) : "?";
    text += "  " + task.path().filename().string() + " " + comm + " state " + state + " wchan " + ReadFile(dir + "/wchan") +
            "\n" + ReadFile(dir + "/stack");
  }
  // gdb's view of the user-space stacks; bounded, so that a stuck gdb does not hang the test.
  text += CommandOutput("timeout 60 gdb -batch -nx -p " + std::to_string(pid) +
                        " -ex 'thread apply all bt' 2>&1 </dev/null | grep -v '^\\[New LWP'");
  return text;
}
}  // namespace

bool WaitForChild(pid_t child, std::chrono::milliseconds timeout, int* status, std::string* evidence) {
  if (Eventually([&] { return waitpid(child, status, WNOHANG) == child; }, timeout)) return true;
  if (evidence) *evidence = DescribeProcess(child);
  kill(child, SIGKILL);
  waitpid(child, status, 0);
  return false;
}

MessageBoxRecorder::MessageBoxRecorder(ULONG answer) {
  previous_ = PmSetMessageBoxHook([this, answer](const PmMessageBoxCall& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    boxes_.push_back({call.owner, call.text ? call.text : "", call.caption ? call.caption : "", call.style});
    return answer;
  });
}

MessageBoxRecorder::~MessageBoxRecorder() { PmSetMessageBoxHook(std::move(previous_)); }

std::vector<RecordedBox> MessageBoxRecorder::boxes() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return boxes_;
}

std::vector<std::string> MessageBoxRecorder::texts() const {
  std::vector<std::string> out;
  for (const auto& box : boxes()) out.push_back(box.text);
  return out;
}

}  // namespace testenv
