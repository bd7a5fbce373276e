#include "shell/language.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/catalogue.h"

// removes argv[i] .. argv[i + n - 1], keeping the terminating null pointer.
static void dropargs(int* argc, char** argv, int i, int n) {
  for (int k = i; k + n <= *argc; k++) argv[k] = argv[k + n];
  *argc -= n;
}

LanguageChoice takelanguage(int* argc, char** argv, const char* program) {
  const char* option = nullptr;
  int i = 1;
  while (i < *argc) {
    const char* a = argv[i];
    const char* value = nullptr;
    int taken = 0;
    if (std::strcmp(a, "--lang") == 0) {
      if (i + 1 >= *argc) {
        std::fprintf(stderr, "%s: --lang needs a language (%s)\n", program, languageList);
        return languageRefused;
      }
      value = argv[i + 1];
      taken = 2;
    } else if (std::strncmp(a, "--lang=", 7) == 0) {
      value = a + 7;
      taken = 1;
    } else {
      i++;
      continue;
    }
    if (option != nullptr) {
      std::fprintf(stderr, "%s: --lang given twice\n", program);
      return languageRefused;
    }
    option = value;
    dropargs(argc, argv, i, taken);
  }
  return setlanguage(option, program);
}

LanguageChoice setlanguage(const char* option, const char* program) {
  const char* bad = nullptr;
  if (chooselanguage(option, std::getenv("AGVSIM_LANG"), language, bad)) return languageChosen;
  if (option != nullptr)
    std::fprintf(stderr, "%s: unknown language '%.100s' (%s)\n", program, bad, languageList);
  else
    std::fprintf(stderr, "%s: AGVSIM_LANG: unknown language '%.100s' (%s)\n", program, bad, languageList);
  return languageRefused;
}
