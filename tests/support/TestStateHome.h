#pragma once
// Windows the tests make keep recovery journals: in a folder beside the test
// program, never in the home folder of whoever runs the tests. Called first
// in a test program's main; a test that looks at journals sets its own.
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace vrk {

inline void keepStateBesideTestProgram() {
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) ::setenv("XDG_STATE_HOME", (program.parent_path() / "state").c_str(), 1);
}

// The state folder for one test, the one before given back afterwards.
class ScopedStateHome {
 public:
  explicit ScopedStateHome(const std::string& folder) {
    if (const char* state = std::getenv("XDG_STATE_HOME")) before_ = state;
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
  }
  ~ScopedStateHome() {
    if (before_)
      ::setenv("XDG_STATE_HOME", before_->c_str(), 1);
    else
      ::unsetenv("XDG_STATE_HOME");
  }
  ScopedStateHome(const ScopedStateHome&) = delete;
  ScopedStateHome& operator=(const ScopedStateHome&) = delete;

 private:
  std::optional<std::string> before_;
};

}  // namespace vrk
