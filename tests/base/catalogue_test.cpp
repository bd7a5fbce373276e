// The catalogue of console texts: every text has a translation that prints the
// same values in the same layout, and the language is chosen as documented.
#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

#include <string>

#include "base/catalogue.h"
#include "textcheck.h"

namespace {

TEST(Catalogue, EveryTextHasASoundTranslation) {
  for (int i = 0; i < NTEXT; i++) {
    const TextId id = static_cast<TextId>(i);
    expectsoundpair("text " + std::to_string(i), {textin(id, langJa), textin(id, langEn)});
  }
}

// The checks themselves, on a pair that breaks each of them.
TEST(Catalogue, TheChecksCatchABrokenTranslation) {
  EXPECT_NONFATAL_FAILURE(expectsoundpair("x", {"\n値=%d", "\nvalue=%5d"}), "sameconversions");
  EXPECT_NONFATAL_FAILURE(expectsoundpair("x", {"\n値\nx", "\nvalue x"}), "count");
  EXPECT_NONFATAL_FAILURE(expectsoundpair("x", {"\n値 a\nb", "\n\nvalue ab"}), "leadingbreaks");
  EXPECT_NONFATAL_FAILURE(expectsoundpair("x", {"a\n値\n", "a\n\nvalue"}), "trailingbreaks");
  EXPECT_NONFATAL_FAILURE(expectsoundpair("x", {"\n値．", "\nvalue．"}), "englishcodepoint");
  EXPECT_NONFATAL_FAILURE(expectsoundpair("x", {"値", ""}), "en");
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

// A run that never reaches the end of a short path keeps the Japanese
// too-long texts, word for word; only the English says what happened.
TEST(Catalogue, NotReachingTheEndIsTooLongInJapaneseOnly) {
  const TextId pairs[][2] = {{txOverflowNotReached, txOverflow},
                             {txBatchNotReached, txBatchTooLong},
                             {txDialogueNotReached, txDialogueTooLong}};
  for (const auto& p : pairs) {
    EXPECT_STREQ(textin(p[0], langJa), textin(p[1], langJa));
    EXPECT_STRNE(textin(p[0], langEn), textin(p[1], langEn));
    EXPECT_NE(std::string(textin(p[0], langEn)).find("did not reach the end"), std::string::npos);
  }
}

// The English messages of a path too long to store say what to change; the
// overflow line of a run states the fact, and the batch's line under it, which
// always follows, gives the advice, so that it is not said twice in a row.
TEST(Catalogue, EnglishTooLongMessagesSayWhatToChange) {
  const struct {
    TextId id;
    const char* advice;
  } cases[] = {
      {txLengthLimit, "choose smaller constants for a shorter path"},
      {txBatchTooLong, "choose smaller constants for a shorter path"},
      {txDialogueTooLong, "set the path again with smaller constants"},
      {txOverflow, "the path is too long for the store"},
  };
  for (const auto& c : cases) {
    EXPECT_NE(std::string(textin(c.id, langEn)).find(c.advice), std::string::npos) << textin(c.id, langEn);
    EXPECT_EQ(std::string(textin(c.id, langJa)).find("choose"), std::string::npos) << textin(c.id, langJa);
  }
  EXPECT_EQ(std::string(textin(txOverflow, langEn)).find("choose"), std::string::npos);
}

// The locale's language: the first of LC_ALL, LC_MESSAGES, LANG that is set
// and not empty decides; only a Japanese one gives Japanese.
TEST(Catalogue, LocaleLanguageIsTheFirstSetVariables) {
  const struct {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language want;
  } cases[] = {
      {nullptr, nullptr, nullptr, langEn},
      {nullptr, nullptr, "ja_JP.UTF-8", langJa},
      {nullptr, nullptr, "ja", langJa},
      {nullptr, nullptr, "ja_JP", langJa},
      {nullptr, nullptr, "ja_JP.eucJP", langJa},
      {nullptr, nullptr, "ja.UTF-8", langJa},
      {nullptr, nullptr, "ja@modifier", langJa},
      {nullptr, nullptr, "C.UTF-8", langEn},
      {nullptr, nullptr, "POSIX", langEn},
      {nullptr, nullptr, "en_US.UTF-8", langEn},
      {nullptr, nullptr, "jam", langEn},       // not "ja" followed by a territory or codeset
      {nullptr, nullptr, "JA_JP.UTF-8", langEn},  // locale names are exact
      {"C", nullptr, "ja_JP.UTF-8", langEn},   // LC_ALL first
      {"", nullptr, "ja_JP.UTF-8", langJa},    // an empty one is not set
      {"", "", "ja_JP.UTF-8", langJa},
      {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", langJa},  // then LC_MESSAGES
      {nullptr, "C", "ja_JP.UTF-8", langEn},
      {"ja_JP.UTF-8", "C", "C", langJa},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.lcAll ? c.lcAll : "-") + " / " + (c.lcMessages ? c.lcMessages : "-") +
                             " / " + (c.lang ? c.lang : "-");
    EXPECT_EQ(localelanguage(c.lcAll, c.lcMessages, c.lang), c.want) << what;
  }
  // the fallback stands where neither option nor variable names a language
  Language lang = langJa;
  const char* bad = nullptr;
  EXPECT_EQ(chooselanguage(nullptr, "", langEn, lang, bad), 1);
  EXPECT_EQ(lang, langEn);
  EXPECT_EQ(chooselanguage(nullptr, "ja", langEn, lang, bad), 1);
  EXPECT_EQ(lang, langJa);
}

TEST(Catalogue, TextFollowsTheLanguage) {
  const Language saved = language;
  const Bilingual arc = {"\n I=15 : 円弧   r=R ", "\n I=15 : circular arc   r=R "};
  language = langJa;
  EXPECT_STREQ(text(txOldPath), "\n\n(2) 旧経路 :");
  EXPECT_STREQ(pick(arc), arc.ja);
  language = langEn;
  EXPECT_STREQ(text(txOldPath), "\n\n(2) old path :");
  EXPECT_STREQ(pick(arc), arc.en);
  language = saved;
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

// A text cut to its room ends after its last whole UTF-8 character, never
// inside one: a cut message stays readable text.
TEST(Catalogue, CopiedTextIsCutAfterAWholeCharacter) {
  struct Case {
    const char* text;
    size_t room;
    const char* kept;
  };
  const Case cases[] = {
      {"abc", 8, "abc"},                         // fits
      {"abcdef", 4, "abc"},                      // ASCII: room - 1 bytes
      {"\xc3\xa9\xc3\xa9", 4, "\xc3\xa9"},         // e-acute is 2 bytes: 3 bytes hold one
      {"\xc3\xa9\xc3\xa9", 5, "\xc3\xa9\xc3\xa9"},  // exactly
      {"a\xe7\xb5\x8c\xe8\xb7\xaf", 6, "a\xe7\xb5\x8c"},  // a 3-byte character cut after its second byte
      {"\xe7\xb5\x8c", 3, ""},                  // nothing whole fits
      {"\xf0\x9f\x9a\x97x", 5, "\xf0\x9f\x9a\x97"},  // a 4-byte character whole
      {"abc", 1, ""},
  };
  for (const Case& c : cases) {
    char out[16];
    EXPECT_STREQ(copytext(out, c.room, c.text), c.kept) << c.text << " in " << c.room;
  }
}

}  // namespace
