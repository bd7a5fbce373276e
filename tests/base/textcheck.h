// The checks every text pair of the program passes: both texts there, the
// same printf conversions, the same line breaks, and English without kana,
// kanji or full-width characters.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/catalogue.h"

// The code points of a UTF-8 text; -1 for a byte that is no part of a valid sequence.
inline std::vector<long> codepoints(const std::string& s) {
  std::vector<long> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    const int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
      out.push_back(-1);
      i++;
      continue;
    }
    long cp = n == 1 ? c : c & (0x7F >> n);
    for (int k = 1; k < n; k++) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

inline int leadingbreaks(const std::string& s) {
  int n = 0;
  while (n < static_cast<int>(s.size()) && s[n] == '\n') n++;
  return n;
}

inline int trailingbreaks(const std::string& s) {
  int n = 0;
  while (n < static_cast<int>(s.size()) && s[s.size() - 1 - n] == '\n') n++;
  return n;
}

// English is ASCII but for the symbols the formulas and units use in both languages.
inline bool englishcodepoint(long cp) {
  static const long symbols[] = {0x3C0 /* π */, 0x3B2 /* β */, 0x3B8 /* θ */, 0x3B6 /* ζ */,
                                 0xB0 /* ° */,  0x221A /* √ */, 0x3C4 /* τ */, 0x3C3 /* σ */, 0x3C8 /* ψ */};
  return (cp >= 0 && cp < 0x80) || std::find(std::begin(symbols), std::end(symbols), cp) != std::end(symbols);
}

// Every check on the pair t, named name in the messages.
inline void expectsoundpair(const std::string& name, const Bilingual& t) {
  ASSERT_NE(t.ja, nullptr) << name;
  ASSERT_NE(t.en, nullptr) << name;
  const std::string ja = t.ja, en = t.en;
  EXPECT_NE(ja, "") << name;
  EXPECT_NE(en, "") << name;
  EXPECT_TRUE(sameconversions(t.ja, t.en)) << name << ": " << ja << " / " << en;
  EXPECT_EQ(std::count(en.begin(), en.end(), '\n'), std::count(ja.begin(), ja.end(), '\n')) << name;
  EXPECT_EQ(leadingbreaks(en), leadingbreaks(ja)) << name;
  EXPECT_EQ(trailingbreaks(en), trailingbreaks(ja)) << name;
  for (long cp : codepoints(en)) EXPECT_TRUE(englishcodepoint(cp)) << name << ": U+" << std::hex << cp << " in " << en;
}
