// The console language from --lang and AGVSIM_LANG: the option wins, it leaves
// the arguments for GLUT untouched, and a wrong name is refused with the list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "app/language.h"
#include "base/model.h"  // vehicle

namespace {

// What one takelanguage call leaves behind, gathered by choose so that both Language tests can
// compare it after the call. The chosen language itself is not in here: it goes to the global
// language, which the tests read directly.
struct Outcome {
  LanguageChoice choice;
  std::vector<std::string> left;  // the arguments after the choice, argv[0] included
  std::string err;                // what went to standard error
};

// runs takelanguage on args (argv[0] = "agvsim") with AGVSIM_LANG = variable (null: unset).
Outcome choose(const std::vector<std::string>& args, const char* variable) {
  // Setting or unsetting on every call keeps an AGVSIM_LANG inherited from the shell from deciding
  // a case. Only a null pointer unsets it; "" really puts an empty variable in the environment.
  if (variable)
    setenv("AGVSIM_LANG", variable, 1);
  else
    unsetenv("AGVSIM_LANG");
  // store owns the characters that argv points into, so it must not change once the pointers are
  // taken. Like main's argv, the array has a null after the last argument, which argc does not
  // count.
  std::vector<std::string> store = {"agvsim"};
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : store) argv.push_back(&s[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(store.size());
  // Flushed before the swap, so that text still buffered from earlier goes to the real standard
  // error and not into the capture.
  std::fflush(stderr);
  FILE* capture = std::tmpfile();
  // The swap is made on the descriptor, so output is caught whether it comes through stderr or
  // straight through its descriptor. saved keeps the original open for the way back.
  const int saved = dup(fileno(stderr));
  dup2(fileno(capture), fileno(stderr));
  const LanguageChoice c = takelanguage(&argc, argv.data(), "agvsim");
  // Anything still buffered has to reach the capture before the descriptor is put back, or it
  // would appear on the real standard error and be absent from err.
  std::fflush(stderr);
  dup2(saved, fileno(stderr));
  close(saved);
  // The duplicated descriptor shares its file position with capture, which now stands after the
  // written text; reading must start again from the top.
  std::rewind(capture);
  std::string err;
  for (int ch = std::fgetc(capture); ch != EOF; ch = std::fgetc(capture)) err += static_cast<char>(ch);
  std::fclose(capture);
  unsetenv("AGVSIM_LANG");
  Outcome o{c, {}, err};
  // argc is now the count as takelanguage left it. The arguments are copied into strings because
  // store, which holds their characters, ends with this function.
  for (int i = 0; i < argc; i++) o.left.push_back(argv[i]);
  // The closing null has to move down with the arguments: for agvsim --lang en, argc falls from 3
  // to 1 and argv[1] must be null.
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
    // Starting from the other language makes a call that sets nothing fail. A row expecting langJa
    // starts at langEn, so even the default has to be written.
    language = c.lang == langEn ? langJa : langEn;  // to be overwritten
    const Outcome o = choose(c.args, c.variable);
    const std::string what = ::testing::PrintToString(c.args) + " AGVSIM_LANG=" + (c.variable ? c.variable : "-");
    EXPECT_EQ(o.choice, languageChosen) << what;
    EXPECT_EQ(language, c.lang) << what;
    EXPECT_EQ(o.left, c.left) << what;
    EXPECT_EQ(o.err, "") << what;
  }
  // The language is global and the last row leaves it English, so it is put back for the tests
  // that run after this one.
  language = langJa;
}

TEST(Language, AWrongNameIsRefusedWithTheListOfLanguages) {
  struct Case {
    std::vector<std::string> args;
    const char* variable;
    std::string err;
  };
  // The message tells the source of the wrong name: AGVSIM_LANG is mentioned only when the name
  // came from the variable. A wrong option is refused even beside a valid variable, names are
  // case-sensitive ("EN" is unknown), and a repeated option is refused although both of its names
  // are valid.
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
    // A refusal must not change the language. The row that gives en and then ja would show here if
    // the first name were applied before the second was found.
    EXPECT_EQ(language, langJa) << what;
  }
}

// --wheelbase and --speeds: taken out of the arguments and set; a refused
// value leaves the vehicle as it was, with one line naming the option.
TEST(Vehicle, TakenFromTheArgumentsOrRefused) {
  struct Case {
    std::vector<std::string> args;
    bool taken;
    Vehicle v;           // when taken
    const char* named;   // the error line's text when refused
  } cases[] = {
      {{}, true, {1.0, 1.0, 0.5}, ""},
      {{"--wheelbase", "2", "-display", ":1"}, true, {2.0, 1.0, 0.5}, ""},
      {{"--speeds=2,1.5", "--wheelbase=0.2"}, true, {0.2, 2.0, 1.5}, ""},
      {{"--speeds", "0.5,0.5"}, true, {1.0, 0.5, 0.5}, ""},
      {{"--wheelbase", "0.19"}, false, {}, "agvsim: --wheelbase 0.19 refused: the wheel base must be from 0.2 to 5 m\n"},
      {{"--wheelbase", "5.5"}, false, {}, "agvsim: --wheelbase 5.5 refused"},
      {{"--speeds", "1,2"}, false, {}, "agvsim: --speeds 1,2 refused: V2 must not be above V1\n"},
      {{"--speeds", "6,1"}, false, {}, "each speed must be from 0.05 to 5 m/s"},
      {{"--speeds", "1,0.01"}, false, {}, "each speed must be from 0.05 to 5 m/s"},
      {{"--speeds", "1"}, false, {}, "--speeds needs two comma-separated numbers V1,V2 [m/s]"},
      {{"--speeds", "1,0.5,0.2"}, false, {}, "--speeds needs two"},
      {{"--wheelbase", "nan"}, false, {}, "--wheelbase needs a number [m]"},
      {{"--wheelbase"}, false, {}, "--wheelbase needs a wheel base [m]"},
      {{"--wheelbase", "1", "--wheelbase", "2"}, false, {}, "--wheelbase given twice"},
      // as typed, as agvsim-export says it: never rounded or overflowed into a value within the limits
      {{"--wheelbase", "0.1999999"}, false, {}, "agvsim: --wheelbase 0.1999999 refused: the wheel base must be from"},
      {{"--wheelbase", "1e400"}, false, {}, "agvsim: --wheelbase 1e400 refused"},
      {{"--speeds", "5.0000001,1"}, false, {}, "agvsim: --speeds 5.0000001,1 refused: each speed must be"},
      {{"--speeds", "1,1e-400"}, false, {}, "agvsim: --speeds 1,1e-400 refused: 1e-400 is not 0, but a double holds "
                                            "it only as 0\n"},
      {{"--speeds", std::string(70, '1') + "," + std::string(70, '1')}, false, {}, "each speed must be from"},
      {{"--speeds", "1." + std::string(70, '0') + ",0.5"}, true, {1.0, 1.0, 0.5}, ""},
  };
  for (const Case& c : cases) {
    vehicle = defaultVehicle;
    std::vector<std::string> store = {"agvsim"};
    store.insert(store.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& s : store) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(store.size());
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = dup(fileno(stderr));
    dup2(fileno(capture), fileno(stderr));
    const bool taken = takevehicle(&argc, argv.data(), "agvsim");
    std::fflush(stderr);
    dup2(saved, fileno(stderr));
    close(saved);
    std::rewind(capture);
    std::string err;
    for (int ch = std::fgetc(capture); ch != EOF; ch = std::fgetc(capture)) err += static_cast<char>(ch);
    std::fclose(capture);
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(taken, c.taken) << what;
    if (c.taken) {
      EXPECT_EQ(err, "") << what;
      EXPECT_EQ(vehicle.Lw, c.v.Lw) << what;
      EXPECT_EQ(vehicle.V1, c.v.V1) << what;
      EXPECT_EQ(vehicle.V2, c.v.V2) << what;
      for (int i = 1; i < argc; i++) EXPECT_NE(std::string(argv[i]).rfind("--", 0), 0u) << what;
    } else {
      EXPECT_NE(err.find(c.named), std::string::npos) << what << ": " << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << what << ": " << err;
      EXPECT_FALSE(vehicleset()) << what;
    }
  }
  vehicle = defaultVehicle;
}

}  // namespace
