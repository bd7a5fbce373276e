// A digest of the program's own fifteen runs in the store: every bit of their
// samples, deviations, counts, end times and end distances (FNV-1a, 64 bits).
#pragma once

#include <cstdint>
#include <cstring>

#include "sim/store.h"

inline std::uint64_t fnvbytes(std::uint64_t h, const void* p, std::size_t n) {
  const unsigned char* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    h ^= b[i];
    h *= 1099511628211ull;
  }
  return h;
}

inline std::uint64_t ownrunshash(const ResultStore& s) {
  std::uint64_t h = 14695981039346656037ull;
  for (int m = 0; m < NMODE; ++m) h = fnvbytes(h, s.traj[m], sizeof s.traj[m]);
  for (int m = 2; m < NMODE; ++m) h = fnvbytes(h, s.dev[m - 2], sizeof s.dev[m - 2]);
  for (int a = 0; a < NAGV; ++a)
    for (int m = 0; m < NMODE; ++m) {
      h = fnvbytes(h, &s.count[a][m], sizeof s.count[a][m]);
      h = fnvbytes(h, &s.endTime[a][m], sizeof s.endTime[a][m]);
      h = fnvbytes(h, &s.endDist[a][m], sizeof s.endDist[a][m]);
    }
  return h;
}
