// One text in both languages of the program: the Japanese it has always
// printed and its English translation (base/catalogue.h says how they match).
#pragma once

struct Bilingual {
  const char* ja;
  const char* en;
};
