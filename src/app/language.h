// The console language of a program run: the option --lang NAME (or
// --lang=NAME), else the variable AGVSIM_LANG, else the program's default
// (Japanese for the dialogue, the locale's language for the exporter).
#pragma once

#include "base/catalogue.h"  // Language

// Result of choosing the language.
enum LanguageChoice {
  languageChosen = 0,   // language is set; --lang and its value are gone from argv
  languageRefused = 1,  // an unknown or missing name; the reason is on standard error
};

// Sets the console language from the command line and the environment and takes
// --lang with its value out of argv (argc adjusted), so that no later reader of
// the arguments meets it. program names the program in the error line, which
// lists the languages. A --lang given twice is refused.
LanguageChoice takelanguage(int* argc, char** argv, const char* program);
// Sets the console language from option (the value of --lang, or null), else
// AGVSIM_LANG, else fallback; an unknown name is refused with a line naming
// program on standard error.
LanguageChoice setlanguage(const char* option, const char* program, Language fallback = langJa);
// the language a --help text is printed in: the value of --lang wherever it
// stands among argv[1 .. argc-1] (--lang NAME or --lang=NAME, the first one),
// else AGVSIM_LANG, else fallback; a name that is no language gives English,
// as the usage says what the names are. argv is left as it is.
Language helplanguage(int argc, char* const* argv, Language fallback);
// the language of the process's locale: LC_ALL, else LC_MESSAGES, else LANG
// (the first set and not empty) is Japanese, else English (localelanguage).
Language environmentlocale();

// Result of taking the points file.
enum PointsChoice {
  pointsNone = 0,     // no --points: the ten families only
  pointsLoaded = 1,   // the file's points are loaded; --points and its name are gone from argv
  pointsRefused = 2,  // a missing name, --points twice, or a refused file; the reason is on standard error
};

// Loads the points file of --points FILE (or --points=FILE), which offers the
// path through its points as family 5, and takes the option out of argv as
// takelanguage does. Its messages are in the language chosen already.
PointsChoice takepoints(int* argc, char** argv, const char* program);

// Takes --wheelbase Lw and --speeds V1,V2 out of argv as takelanguage does and
// sets the vehicle from them (takevehicleoptions, app/options.h); false after
// the reason on standard error (a missing value, an option twice, a refused value).
bool takevehicle(int* argc, char** argv, const char* program);
