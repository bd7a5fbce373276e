// Runs agvsim-export as a user does and keeps what it printed: the exporter's
// tests of its tables, files and settings share it.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct Result {
  int status;
  std::string out, err;
};

inline std::string slurp(const std::string& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// runs the exporter with args in an environment without a locale or AGVSIM_LANG
// (its messages in English, then); env, when given, is put before the command
// (VAR=value ...).
inline Result runexport(const std::string& args, const std::string& env = "") {
  // ctest runs the tests in parallel processes: names of their own.
  static int calls = 0;
  const std::string dir = testing::TempDir() + "export_" + std::to_string(getpid()) + "_" +
                          std::to_string(calls++);
  const std::string out = dir + "_out.txt", err = dir + "_err.txt";
  const std::string cmd = "env -u LC_ALL -u LC_MESSAGES -u LANG -u AGVSIM_LANG " + env + " " +
                          std::string(AGVSIM_EXPORT) + " " + args + " >" + out + " 2>" + err;
  const int raw = std::system(cmd.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}

// the lines of s, without their line ends
inline std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> v;
  std::stringstream ss(s);
  for (std::string l; std::getline(ss, l);) v.push_back(l);
  return v;
}
