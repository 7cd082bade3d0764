// Runs a shell command as a user would, for the tests that run the zov
// command end to end.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace zov::testing {

// Whether this is the sanitizer build: it reserves far more address space
// than the limits (ulimit -v) the tests run the command under, so those
// tests are skipped there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Runs `command` through the shell; its exit status (-1 when it did not
// exit), with what it wrote to its standard output in `output` (add 2>&1
// to the command for its standard error too).
inline int runCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return -1;
  std::array<char, 512> buffer;
  while (std::fgets(buffer.data(), buffer.size(), p) != nullptr)
    output += buffer.data();
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zov::testing
