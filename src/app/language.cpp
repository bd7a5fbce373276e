#include "app/language.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/catalogue.h"
#include "app/options.h"  // takevehicleoptions
#include "path/pathpoints.h"

// removes argv[i] .. argv[i + n - 1], keeping the terminating null pointer.
static void dropargs(int* argc, char** argv, int i, int n) {
  // The bound lets the null pointer at argv[argc] move too. With argc 4, i 1 and n 2, argv[3] and
  // the null move to 1 and 2, and argc becomes 2.
  for (int k = i; k + n <= *argc; k++) argv[k] = argv[k + n];
  *argc -= n;
}

// How taking an option with a value ended.
enum OptionTaken { optionAbsent, optionTaken, optionRefused };

// takes --name VALUE or --name=VALUE out of argv into value; a missing value
// (its message: "program: --name needs " and need) or a second one is refused
// after its message on standard error.
static OptionTaken takeoption(int* argc, char** argv, const char* program, const char* name, const char* need,
                              const char*& value) {
  const size_t len = std::strlen(name);
  value = nullptr;
  int i = 1;
  while (i < *argc) {
    const char* a = argv[i];
    const char* v = nullptr;
    int taken = 0;
    if (std::strcmp(a, name) == 0) {
      if (i + 1 >= *argc) {
        std::fprintf(stderr, "%s: %s needs %s\n", program, name, need);
        return optionRefused;
      }
      v = argv[i + 1];
      taken = 2;
    } else if (std::strncmp(a, name, len) == 0 && a[len] == '=') {
      // The test for '=' right after the name keeps a longer name such as --language from matching
      // --lang. An empty value, as in --lang=, is still non-null and counts as given.
      v = a + len + 1;
      taken = 1;
    } else {
      i++;
      continue;
    }
    if (value != nullptr) {
      std::fprintf(stderr, "%s: %s given twice\n", program, name);
      return optionRefused;
    }
    value = v;
    // The next argument has now slid into argv[i], so i stays put. The scan runs on to the end to
    // catch a second use.
    dropargs(argc, argv, i, taken);
  }
  return value ? optionTaken : optionAbsent;
}

LanguageChoice takelanguage(int* argc, char** argv, const char* program) {
  char need[64];
  std::snprintf(need, sizeof need, "a language (%s)", languageList);
  const char* option = nullptr;
  if (takeoption(argc, argv, program, "--lang", need, option) == optionRefused) return languageRefused;
  return setlanguage(option, program);
}

LanguageChoice setlanguage(const char* option, const char* program, Language fallback) {
  const char* bad = nullptr;
  if (chooselanguage(option, std::getenv("AGVSIM_LANG"), fallback, language, bad)) return languageChosen;
  if (option != nullptr)
    std::fprintf(stderr, "%s: unknown language '%.100s' (%s)\n", program, bad, languageList);
  else
    std::fprintf(stderr, "%s: AGVSIM_LANG: unknown language '%.100s' (%s)\n", program, bad, languageList);
  return languageRefused;
}

Language helplanguage(int argc, char* const* argv, Language fallback) {
  const char* option = nullptr;
  for (int i = 1; i < argc && option == nullptr; i++) {
    if (std::strcmp(argv[i], "--lang") == 0 && i + 1 < argc)
      option = argv[i + 1];
    else if (std::strncmp(argv[i], "--lang=", 7) == 0)
      option = argv[i] + 7;
  }
  Language lang = langEn;
  const char* bad = nullptr;
  return chooselanguage(option, std::getenv("AGVSIM_LANG"), fallback, lang, bad) ? lang : langEn;
}

Language environmentlocale() {
  return localelanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

PointsChoice takepoints(int* argc, char** argv, const char* program) {
  const char* file = nullptr;
  switch (takeoption(argc, argv, program, "--points", "a file name", file)) {
    case optionAbsent: return pointsNone;
    case optionRefused: return pointsRefused;
    case optionTaken: break;
  }
  return loadpoints(file, stderr) ? pointsLoaded : pointsRefused;
}

bool takevehicle(int* argc, char** argv, const char* program) {
  const char* wheelbase = nullptr;
  const char* speeds = nullptr;
  // Both options leave argv before either value is judged; one that is absent stays null and keeps
  // the vehicle's present value.
  if (takeoption(argc, argv, program, "--wheelbase", "a wheel base [m]", wheelbase) == optionRefused) return false;
  if (takeoption(argc, argv, program, "--speeds", "two speeds V1,V2 [m/s]", speeds) == optionRefused) return false;
  return takevehicleoptions(wheelbase, speeds, program, stderr);
}
