#include "platform/PosixProcessRunner.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "platform/Path.h"
#include "platform/SjisBridge.h"

extern char** environ;

namespace vrk {
namespace {

// Closes a descriptor once, on every path.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

class FileActions {
 public:
  FileActions() { ok_ = ::posix_spawn_file_actions_init(&actions_) == 0; }
  ~FileActions() {
    if (ok_) ::posix_spawn_file_actions_destroy(&actions_);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  bool ok() const { return ok_; }
  posix_spawn_file_actions_t* get() { return &actions_; }
  void check(int result) { ok_ = ok_ && result == 0; }

 private:
  posix_spawn_file_actions_t actions_;
  bool ok_ = false;
};

// A child should not inherit a blocked or ignored SIGPIPE from us. With
// ownGroup it leads a process group of its own, so that it can be ended
// together with everything it started.
class SpawnAttributes {
 public:
  explicit SpawnAttributes(bool ownGroup) {
    ok_ = ::posix_spawnattr_init(&attributes_) == 0;
    if (!ok_) return;
    sigset_t none;
    sigset_t pipe;
    sigemptyset(&none);
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (ownGroup) flags |= POSIX_SPAWN_SETPGROUP;
    ok_ = ::posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
          ::posix_spawnattr_setsigdefault(&attributes_, &pipe) == 0 &&
          (!ownGroup || ::posix_spawnattr_setpgroup(&attributes_, 0) == 0) &&
          ::posix_spawnattr_setflags(&attributes_, flags) == 0;
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  bool ok() const { return ok_; }
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
  bool ok_ = false;
};

// Until the last writer has closed the pipe; a failed read ends it too.
void readAll(int fd, std::string& output) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    output.append(buffer, static_cast<std::size_t>(n));
  }
}

int exitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 0;
}

int waitFor(pid_t pid) {
  int status = 0;
  for (;;) {
    if (::waitpid(pid, &status, 0) == pid) break;
    // With SIGCHLD ignored the system reaps the child itself and its code is lost.
    if (errno != EINTR) return 0;
  }
  return exitCodeOf(status);
}

// How the child's standard output and error are set up.
enum class ChildOutput { Pipe, Null, Inherited };

// Spawns the program; its pid, or nullopt when it could not be started.
std::optional<pid_t> spawnChild(const std::string& program, const StringList& arguments,
                                const std::string& workingDir, ChildOutput output, int pipeEnd,
                                bool ownGroup = false) {
  const std::optional<std::string> path = toOsPath_(program);
  const std::optional<std::string> dir = toOsPath_(workingDir);
  if (!path || path->empty() || !dir) return std::nullopt;
  // Arguments are texts, not paths: converted, never normalized.
  std::vector<std::string> texts{*path};
  for (const std::string& argument : arguments) {
    const std::optional<std::string> text = sjisToUtf8Strict(argument);
    if (!text) return std::nullopt;
    texts.push_back(*text);
  }
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  FileActions actions;
  if (!dir->empty())
    actions.check(::posix_spawn_file_actions_addchdir_np(actions.get(), dir->c_str()));
  actions.check(::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0));
  if (output == ChildOutput::Pipe) {
    actions.check(::posix_spawn_file_actions_adddup2(actions.get(), pipeEnd, 1));
    actions.check(::posix_spawn_file_actions_adddup2(actions.get(), pipeEnd, 2));
  } else if (output == ChildOutput::Null) {
    actions.check(::posix_spawn_file_actions_addopen(actions.get(), 1, "/dev/null", O_WRONLY, 0));
    actions.check(::posix_spawn_file_actions_adddup2(actions.get(), 1, 2));
  }
  SpawnAttributes attributes(ownGroup);
  if (!actions.ok() || !attributes.ok()) return std::nullopt;

  // glibc reports a failed chdir or exec of the child as the spawn's error.
  pid_t pid = 0;
  if (::posix_spawnp(&pid, path->c_str(), actions.get(), attributes.get(), argv.data(), environ) !=
      0) {
    return std::nullopt;
  }
  return pid;
}

class PosixRunningProcess final : public RunningProcess {
 public:
  explicit PosixRunningProcess(pid_t pid) : pid_(pid) {}
  ~PosixRunningProcess() override {
    if (code_ || poll()) return;
    // Reaped by a thread of its own, so that no zombie is left behind.
    std::thread([pid = pid_] { waitFor(pid); }).detach();
  }
  PosixRunningProcess(const PosixRunningProcess&) = delete;
  PosixRunningProcess& operator=(const PosixRunningProcess&) = delete;

  std::optional<int> poll() override {
    if (code_) return code_;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_)
      code_ = exitCodeOf(status);
    else if (done < 0 && errno != EINTR)
      code_ = 0;  // reaped by the system (SIGCHLD ignored): its code is lost
    return code_;
  }

 private:
  pid_t pid_;
  std::optional<int> code_;
};

// Reads what is there now into output (up to cap); false once the pipe is closed.
bool readAvailable(int fd, std::string& output, std::size_t cap, bool& capped) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return true;
    if (n <= 0) return false;
    const std::size_t room = output.size() < cap ? cap - output.size() : 0;
    const std::size_t kept = std::min(room, static_cast<std::size_t>(n));
    output.append(buffer, kept);
    if (kept < static_cast<std::size_t>(n)) capped = true;
  }
}

}  // namespace

int PosixProcessRunner::run(const std::string& program, const StringList& arguments,
                            const std::string& workingDir, std::string* output) {
  // Both ends close on exec; the child gets the writing end as its 1 and 2,
  // which dup2 leaves open.
  int ends[2] = {-1, -1};
  if (output && ::pipe2(ends, O_CLOEXEC) != 0) return -1;
  Descriptor reading(ends[0]);
  Descriptor writing(ends[1]);
  const std::optional<pid_t> pid =
      spawnChild(program, arguments, workingDir, output ? ChildOutput::Pipe : ChildOutput::Null,
                 writing.get());
  if (!pid) return -1;
  writing.close();  // else our own copy would keep the pipe open forever
  if (output) {
    output->clear();
    readAll(reading.get(), *output);
  }
  return waitFor(*pid);
}

std::unique_ptr<RunningProcess> PosixProcessRunner::start(const std::string& program,
                                                          const StringList& arguments,
                                                          const std::string& workingDir) {
  const std::optional<pid_t> pid =
      spawnChild(program, arguments, workingDir, ChildOutput::Inherited, -1);
  if (!pid) return nullptr;
  return std::make_unique<PosixRunningProcess>(*pid);
}

ProcessRunner::Watched PosixProcessRunner::runWatched(const std::string& program,
                                                      const StringList& arguments,
                                                      const std::string& workingDir,
                                                      std::string& output, std::size_t cap,
                                                      const std::function<bool()>& pump) {
  using Clock = std::chrono::steady_clock;
  Watched watched;
  output.clear();
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) return watched;
  Descriptor reading(ends[0]);
  Descriptor writing(ends[1]);
  const std::optional<pid_t> pid =
      spawnChild(program, arguments, workingDir, ChildOutput::Pipe, writing.get(), true);
  if (!pid) return watched;
  writing.close();
  ::fcntl(reading.get(), F_SETFL, ::fcntl(reading.get(), F_GETFL) | O_NONBLOCK);
  bool open = true;
  std::optional<int> code;
  bool killed = false;
  Clock::time_point deadline;
  // Until the output has ended and the program with it; after Break, the
  // group has a moment to go before it is killed, and a process that left
  // the group and keeps the pipe open is not waited for beyond that.
  while (open || !code) {
    if (open) {
      pollfd ready{reading.get(), POLLIN, 0};
      if (::poll(&ready, 1, 20) > 0)
        open = readAvailable(reading.get(), output, cap, watched.capped);
    } else {
      ::poll(nullptr, 0, 10);
    }
    if (!code) {
      int status = 0;
      const pid_t done = ::waitpid(*pid, &status, WNOHANG);
      if (done == *pid)
        code = exitCodeOf(status);
      else if (done < 0 && errno != EINTR)
        code = 0;  // reaped by the system (SIGCHLD ignored)
    }
    if (!watched.broken && pump && !pump()) {
      watched.broken = true;
      ::kill(-*pid, SIGTERM);
      deadline = Clock::now() + std::chrono::milliseconds(500);
    }
    if (watched.broken && !killed && Clock::now() > deadline) {
      ::kill(-*pid, SIGKILL);
      killed = true;
      deadline = Clock::now() + std::chrono::milliseconds(500);
    }
    if (killed && Clock::now() > deadline) break;
  }
  watched.code = code ? *code : waitFor(*pid);
  return watched;
}

}  // namespace vrk
