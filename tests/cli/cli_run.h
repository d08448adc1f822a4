#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace y5::testing {

struct CliResult {
  int code;
  std::string out;  // stdout, with stderr unless left out
};

// Runs y5cli with the arguments and collects what it printed and its exit code.
inline CliResult RunCli(const std::string& args, bool withStderr = true) {
  std::string cmd = std::string(Y5_CLI_PATH) + " " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
  FILE* p = popen(cmd.c_str(), "r");
  CliResult r{-1, {}};
  std::array<char, 512> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.out += buf.data();
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline std::string Quoted(const std::filesystem::path& p) {
  return "'" + p.string() + "'";
}

}  // namespace y5::testing
