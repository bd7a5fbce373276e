// The catalogue of console texts: every text has a translation that prints the
// same values in the same layout, and the language is chosen as documented.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/catalogue.h"

namespace {

// Every pair of the catalogue and of the family rows, with a name for messages.
struct NamedPair {
  std::string name;
  Bilingual t;
};

std::vector<NamedPair> allpairs() {
  std::vector<NamedPair> all;
  for (int i = 0; i < NTEXT; i++) {
    const TextId id = static_cast<TextId>(i);
    all.push_back({"text " + std::to_string(i), {textin(id, langJa), textin(id, langEn)}});
  }
  for (int k = 0; k < NFAMILY; k++) {
    const FamilyTexts& f = familyrow(k);
    const std::string I = "family I=" + std::to_string(f.I);
    all.push_back({I + " menu", f.menu});
    all.push_back({I + " prompt", f.prompt});
    all.push_back({I + " old path", f.oldPath});
    all.push_back({I + " report", f.report});
    if (f.reportFraction.ja != nullptr || f.reportFraction.en != nullptr)
      all.push_back({I + " report n=1/N", f.reportFraction});
  }
  return all;
}

// The code points of a UTF-8 text; -1 for a byte that is no part of a valid sequence.
std::vector<long> codepoints(const std::string& s) {
  std::vector<long> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    int n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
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

int leadingbreaks(const std::string& s) {
  int n = 0;
  while (n < static_cast<int>(s.size()) && s[n] == '\n') n++;
  return n;
}

int trailingbreaks(const std::string& s) {
  int n = 0;
  while (n < static_cast<int>(s.size()) && s[s.size() - 1 - n] == '\n') n++;
  return n;
}

TEST(Catalogue, EveryTextHasATranslationWithTheSameConversions) {
  for (const NamedPair& p : allpairs()) {
    ASSERT_NE(p.t.ja, nullptr) << p.name;
    ASSERT_NE(p.t.en, nullptr) << p.name;
    EXPECT_STRNE(p.t.ja, "") << p.name;
    EXPECT_STRNE(p.t.en, "") << p.name;
    EXPECT_TRUE(sameconversions(p.t.ja, p.t.en)) << p.name << ": " << p.t.ja << " / " << p.t.en;
  }
}

TEST(Catalogue, EnglishKeepsTheLineBreaksOfTheJapanese) {
  for (const NamedPair& p : allpairs()) {
    const std::string ja = p.t.ja, en = p.t.en;
    EXPECT_EQ(std::count(en.begin(), en.end(), '\n'), std::count(ja.begin(), ja.end(), '\n')) << p.name;
    EXPECT_EQ(leadingbreaks(en), leadingbreaks(ja)) << p.name;
    EXPECT_EQ(trailingbreaks(en), trailingbreaks(ja)) << p.name;
  }
}

// English is ASCII but for the symbols the formulas and units use in both languages.
TEST(Catalogue, EnglishHasNoKanaKanjiOrFullWidthCharacters) {
  const std::vector<long> symbols = {0x3C0 /* π */, 0x3B2 /* β */, 0x3B8 /* θ */, 0x3B6 /* ζ */,
                                     0xB0 /* ° */,  0x221A /* √ */};
  for (const NamedPair& p : allpairs()) {
    for (long cp : codepoints(p.t.en)) {
      const bool allowed = (cp >= 0 && cp < 0x80) || std::find(symbols.begin(), symbols.end(), cp) != symbols.end();
      EXPECT_TRUE(allowed) << p.name << ": U+" << std::hex << cp << " in " << p.t.en;
    }
  }
}

// The check itself, on cases where a translation could go wrong.
TEST(Catalogue, SameConversionsComparesSpecificationsInOrder) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"no values", "none either", true},
      {"I=%d", "I=%d", true},
      {"%dx%d", "%d by %d", true},           // a letter after a conversion is text
      {"speed %g倍", "speed %gx", true},
      {"100%% %d", "%d", true},              // %% prints a percent sign, no value
      {"%d %g", "%g %d", false},             // order matters
      {"%6.3f", "%6.2f", false},             // precision is layout
      {"%5.2f", "%6.2f", false},             // so is width
      {"%-5d", "%5d", false},
      {"%s", "%c", false},
      {"%d", "", false},                     // a lost value
      {"", "%d", false},                     // an extra one
      {"%d %d", "%d", false},
      {"%.100s", "%.100s", true},
      {"%ld", "%d", false},
  };
  for (const Case& c : cases) EXPECT_EQ(sameconversions(c.a, c.b), c.same) << c.a << " / " << c.b;
  static_assert(sameconversions("%d %6.3f %c", "a %d b %6.3f c %c"), "checked at compile time too");
  static_assert(!sameconversions("%d", "%c"), "checked at compile time too");
}

TEST(Catalogue, TextFollowsTheLanguage) {
  const Language saved = language;
  language = langJa;
  EXPECT_STREQ(text(txOldPath), "\n\n(2) 旧経路 :");
  EXPECT_STREQ(pick(familytexts(15)->menu), "\n I=15 : 円弧   r=R ");
  language = langEn;
  EXPECT_STREQ(text(txOldPath), "\n\n(2) old path :");
  EXPECT_STREQ(pick(familytexts(15)->menu), "\n I=15 : circular arc   r=R ");
  EXPECT_EQ(pick(familytexts(1)->reportFraction), nullptr);
  language = saved;
}

TEST(Catalogue, OneFamilyRowPerPathNumberInMenuOrder) {
  const int numbers[NFAMILY] = {1, 2, 3, 4, 11, 12, 13, 14, 15, 16};
  for (int k = 0; k < NFAMILY; k++) {
    EXPECT_EQ(familyrow(k).I, numbers[k]);
    EXPECT_EQ(familytexts(numbers[k]), &familyrow(k));
    // each row's texts name its own number
    const std::string tag = "I=" + std::to_string(numbers[k]) + " ";
    EXPECT_NE(std::string(familyrow(k).menu.en).find(tag), std::string::npos) << tag;
    EXPECT_NE(std::string(familyrow(k).prompt.en).find(tag), std::string::npos) << tag;
    EXPECT_NE(std::string(familyrow(k).oldPath.en).find(tag), std::string::npos) << tag;
    EXPECT_NE(std::string(familyrow(k).report.en).find("(3-" + std::to_string(numbers[k]) + ")"),
              std::string::npos);
  }
  for (int I : {-1, 0, 5, 10, 17, 20}) EXPECT_EQ(familytexts(I), nullptr) << I;
  EXPECT_NE(familytexts(14)->reportFraction.en, nullptr);  // only the rose has its n=1/N line
}

TEST(Catalogue, LanguageFromOptionThenVariableThenJapanese) {
  struct Case {
    const char* option;
    const char* variable;
    bool ok;
    Language lang;  // when ok
    const char* bad;  // when not ok
  };
  const Case cases[] = {
      {nullptr, nullptr, true, langJa, nullptr},
      {"en", nullptr, true, langEn, nullptr},
      {"ja", nullptr, true, langJa, nullptr},
      {nullptr, "en", true, langEn, nullptr},
      {nullptr, "ja", true, langJa, nullptr},
      {"ja", "en", true, langJa, nullptr},    // the option wins
      {"en", "ja", true, langEn, nullptr},
      {"en", "fr", true, langEn, nullptr},    // a variable the option overrides is not judged
      {nullptr, "", true, langJa, nullptr},   // an empty variable is not set
      {"fr", nullptr, false, langJa, "fr"},
      {nullptr, "fr", false, langJa, "fr"},
      {"fr", "en", false, langJa, "fr"},
      {"", nullptr, false, langJa, ""},       // an empty option is no language
      {"EN", nullptr, false, langJa, "EN"},   // names are exact
      {"en_US.UTF-8", nullptr, false, langJa, "en_US.UTF-8"},
  };
  for (const Case& c : cases) {
    Language lang = c.lang == langJa ? langEn : langJa;  // something to overwrite
    const char* bad = "unset";
    const int ok = chooselanguage(c.option, c.variable, lang, bad);
    const std::string what = std::string(c.option ? c.option : "(none)") + " / " + (c.variable ? c.variable : "(none)");
    EXPECT_EQ(ok, c.ok ? 1 : 0) << what;
    if (c.ok) {
      EXPECT_EQ(lang, c.lang) << what;
      EXPECT_EQ(bad, nullptr) << what;
    } else {
      ASSERT_NE(bad, nullptr) << what;
      EXPECT_STREQ(bad, c.bad) << what;
    }
  }
}

}  // namespace
