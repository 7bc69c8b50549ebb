/*
 * Makes a uniquely named temporary folder, runs the work in it, reports any exception on stderr as
 * exit code 1, and removes the folder either way.
 */
#include "Bench.h"

#include <stdlib.h>

#include <cstdio>
#include <exception>
#include <filesystem>

namespace vrk::bench {

int inTemporaryFolder(const char* name, const std::function<void(const std::string&)>& work) {
  namespace fs = std::filesystem;
  std::string folder =
      (fs::temp_directory_path() / ("vrk-bench-" + std::string(name) + "-XXXXXX")).string();
  // mkdtemp rewrites the trailing XXXXXX in place, so folder then holds the real path handed to
  // work.
  if (!::mkdtemp(folder.data())) {
    std::fprintf(stderr, "vrk-bench: cannot make a temporary folder\n");
    return 1;
  }
  int result = 0;
  try {
    work(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vrk-bench: %s\n", e.what());
    result = 1;
  }
  // The error_code overload keeps a failed removal from throwing or changing the result.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return result;
}

}  // namespace vrk::bench
