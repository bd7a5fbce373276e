// The console language from --lang and AGVSIM_LANG: the option wins, it leaves
// the arguments for GLUT untouched, and a wrong name is refused with the list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "app/language.h"

namespace {

struct Outcome {
  LanguageChoice choice;
  std::vector<std::string> left;  // the arguments after the choice, argv[0] included
  std::string err;                // what went to standard error
};

// runs takelanguage on args (argv[0] = "agvsim") with AGVSIM_LANG = variable (null: unset).
Outcome choose(const std::vector<std::string>& args, const char* variable) {
  if (variable)
    setenv("AGVSIM_LANG", variable, 1);
  else
    unsetenv("AGVSIM_LANG");
  std::vector<std::string> store = {"agvsim"};
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : store) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(store.size());
  std::fflush(stderr);
  FILE* capture = std::tmpfile();
  const int saved = dup(fileno(stderr));
  dup2(fileno(capture), fileno(stderr));
  const LanguageChoice c = takelanguage(&argc, argv.data(), "agvsim");
  std::fflush(stderr);
  dup2(saved, fileno(stderr));
  close(saved);
  std::rewind(capture);
  std::string err;
  for (int ch = std::fgetc(capture); ch != EOF; ch = std::fgetc(capture)) err += static_cast<char>(ch);
  std::fclose(capture);
  unsetenv("AGVSIM_LANG");
  Outcome o{c, {}, err};
  for (int i = 0; i < argc; i++) o.left.push_back(argv[i]);
  EXPECT_EQ(argv[argc], nullptr);
  return o;
}

TEST(Language, ChosenByOptionOrVariableAndTakenOutOfTheArguments) {
  struct Case {
    std::vector<std::string> args;
    const char* variable;
    Language lang;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {{}, nullptr, langJa, {"agvsim"}},
      {{"--lang", "en"}, nullptr, langEn, {"agvsim"}},
      {{"--lang=en"}, nullptr, langEn, {"agvsim"}},
      {{}, "en", langEn, {"agvsim"}},
      {{"--lang", "ja"}, "en", langJa, {"agvsim"}},   // the option wins
      {{"--lang", "en"}, "fr", langEn, {"agvsim"}},   // over a wrong variable too
      {{}, "", langJa, {"agvsim"}},                   // an empty variable is not set
      {{"-geometry", "640x480", "--lang", "en", "-display", ":1"}, nullptr, langEn,
       {"agvsim", "-geometry", "640x480", "-display", ":1"}},
      {{"-geometry", "640x480"}, "en", langEn, {"agvsim", "-geometry", "640x480"}},
  };
  for (const Case& c : cases) {
    language = c.lang == langEn ? langJa : langEn;  // to be overwritten
    const Outcome o = choose(c.args, c.variable);
    const std::string what = ::testing::PrintToString(c.args) + " AGVSIM_LANG=" + (c.variable ? c.variable : "-");
    EXPECT_EQ(o.choice, languageChosen) << what;
    EXPECT_EQ(language, c.lang) << what;
    EXPECT_EQ(o.left, c.left) << what;
    EXPECT_EQ(o.err, "") << what;
  }
  language = langJa;
}

TEST(Language, AWrongNameIsRefusedWithTheListOfLanguages) {
  struct Case {
    std::vector<std::string> args;
    const char* variable;
    std::string err;
  };
  const Case cases[] = {
      {{"--lang", "fr"}, nullptr, "agvsim: unknown language 'fr' (ja, en)\n"},
      {{"--lang=fr"}, "en", "agvsim: unknown language 'fr' (ja, en)\n"},
      {{"--lang="}, nullptr, "agvsim: unknown language '' (ja, en)\n"},
      {{}, "fr", "agvsim: AGVSIM_LANG: unknown language 'fr' (ja, en)\n"},
      {{}, "EN", "agvsim: AGVSIM_LANG: unknown language 'EN' (ja, en)\n"},
      {{"--lang"}, nullptr, "agvsim: --lang needs a language (ja, en)\n"},
      {{"--lang", "en", "--lang", "ja"}, nullptr, "agvsim: --lang given twice\n"},
  };
  for (const Case& c : cases) {
    language = langJa;
    const Outcome o = choose(c.args, c.variable);
    const std::string what = ::testing::PrintToString(c.args) + " AGVSIM_LANG=" + (c.variable ? c.variable : "-");
    EXPECT_EQ(o.choice, languageRefused) << what;
    EXPECT_EQ(o.err, c.err) << what;
    EXPECT_EQ(language, langJa) << what;
  }
}

}  // namespace
