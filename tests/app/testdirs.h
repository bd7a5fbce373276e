// Fresh directories for the tests that check what a call leaves behind in
// one, and the entries found there afterwards.
#pragma once

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// an empty directory of this test process in the tests' temporary folder,
// named after the test file's subject and what (emptied when it exists).
inline std::string freshdir(const std::string& subject, const std::string& what) {
  const std::string dir = testing::TempDir() + subject + "_" + what + "_" + std::to_string(getpid());
  std::system(("rm -rf '" + dir + "'").c_str());
  mkdir(dir.c_str(), 0755);
  return dir;
}

// every entry of dir but . and .., sorted: a temporary file left behind starts
// with a dot and is listed too.
inline std::vector<std::string> direntries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}
