/*
 * Pulls the --lang and --points options out of argv, in the two-word or the = form, and acts on
 * them. Both functions scan from argv[1], cut out what they recognise through dropargs and leave
 * the other arguments in order. A value is judged only after the whole scan, and a bad option is
 * explained on stderr.
 */
#include "shell/language.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/catalogue.h"
#include "path/pathpoints.h"

// removes argv[i] .. argv[i + n - 1], keeping the terminating null pointer.
static void dropargs(int* argc, char** argv, int i, int n) {
  // With *argc 4, i 1 and n 2, argv[3] moves to argv[1] and the null at argv[4] to argv[2],
  // leaving *argc 2.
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
        std::fprintf(stderr, "%s: --lang needs a language: %s\n", program, languageList);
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
    // An empty value from --lang= is still a non-null pointer, so it counts as given.
    if (option != nullptr) {
      std::fprintf(stderr, "%s: --lang given twice\n", program);
      return languageRefused;
    }
    option = value;
    // i stays put, because the next argument has just moved into this slot.
    dropargs(argc, argv, i, taken);
  }
  const char* variable = std::getenv("AGVSIM_LANG");
  const char* bad = nullptr;
  if (chooselanguage(option, variable, language, bad)) return languageChosen;
  if (option != nullptr)
    std::fprintf(stderr, "%s: --lang %.100s is no language; the languages are: %s\n", program, bad, languageList);
  else
    std::fprintf(stderr, "%s: AGVSIM_LANG=%.100s is no language; the languages are: %s\n", program, bad,
                 languageList);
  return languageRefused;
}

PointsChoice takepoints(int* argc, char** argv, const char* program) {
  const char* file = nullptr;
  int i = 1;
  while (i < *argc) {
    const char* a = argv[i];
    const char* value = nullptr;
    int taken = 0;
    if (std::strcmp(a, "--points") == 0) {
      if (i + 1 >= *argc) {
        std::fprintf(stderr, "%s: --points needs a file name\n", program);
        return pointsRefused;
      }
      value = argv[i + 1];
      taken = 2;
    } else if (std::strncmp(a, "--points=", 9) == 0) {
      value = a + 9;
      taken = 1;
    } else {
      i++;
      continue;
    }
    if (file != nullptr) {
      std::fprintf(stderr, "%s: --points given twice\n", program);
      return pointsRefused;
    }
    file = value;
    dropargs(argc, argv, i, taken);
  }
  if (file == nullptr) return pointsNone;
  // Loading waits for the end of the scan, so a second --points is refused before loadpoints runs.
  return loadpoints(file, stderr) ? pointsLoaded : pointsRefused;
}
