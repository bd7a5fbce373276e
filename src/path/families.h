// The path families, one row each: number, name, the console's texts, the
// constants the user types with their defaults and acceptance rule, and what
// the view draws for a family alone. The menu, the prompts, the reports, the
// exporter's usage and --params, the figure titles and the tests read this table.
#pragma once

#include "base/catalogue.h"
#include "path/pathparams.h"

// Most constants any family asks for (the cosine's A L n).
constexpr int maxFamilyConstants = 3;
// Number of families in the table.
constexpr int NFAMILY = 10;

// One constant the user types for a family.
struct FamilyConstant {
  double PathParameters::*field;  // where it is kept
  const char* name;               // its name in prompts and --params ("A", "L", "n", "B", "R")
  bool zeroOk;                    // zero still makes a path (an amplitude, a wave of 0)
  double initial;                 // start-up default
};

// The console's texts of a family, in Japanese and English (the formats take
// the values of PathFamily::shown in order).
struct FamilyTexts {
  Bilingual menu;       // its line in the path menu
  Bilingual prompt;     // the question for its constants
  Bilingual oldPath;    // the old-path line before a new path is chosen
  Bilingual cpLine;     // the (3-I) line of the settings report
  Bilingual cpLineAlt;  // the rose only: its line for a reciprocal petal number, else both null
};

struct PathFamily {
  int I;             // path number
  const char* name;  // English name: the exporter's usage and the figure titles
  int count;         // constants asked, in the dialogue's order
  FamilyConstant c[maxFamilyConstants];
  double PathParameters::*shown[3];  // the values the report lines print (nullptr: none)
  FamilyTexts texts;
  bool baseCircle;  // the view draws the circle r = R16 under the path (the wavy circle)
};

extern const PathFamily pathFamilies[NFAMILY];

// the row of path number I, or nullptr when I is no family.
const PathFamily* pathfamily(int I);
