// Lists of the usage texts (agvsim --help, agvsim-export's usage) filled into
// lines, the list of the path families both give, and the width a text takes
// on a terminal.
#pragma once

#include <cstdio>

#include "base/catalogue.h"  // Language

// Width the usage texts' lines are filled to [terminal columns].
constexpr int usageWidth = 80;

// the columns a UTF-8 text takes on a terminal: a wide or fullwidth East Asian
// character (kanji, kana, the fullwidth forms and punctuation) takes two,
// every other character one; a byte that starts no character counts one.
int displaywidth(const char* text);
// the same for the first n bytes of text.
int displaywidthof(const char* text, int n);
// prints lead, then the items of a list apart by sep, filling each line up to
// usageWidth columns (displaywidth) with the mark a break leaves; a line ends with sep's non-blank part and
// the next one starts at column indent. Ends with a line break.
void printfilled(FILE* f, const char* lead, int indent, const char* sep, const char* const items[], int n);
// prints lead and the families of the path table as "1 cosine, 2 cycloid, ..."
// (in Japanese "1 余弦関数、2 サイクロイド関数、...", the names of the path
// menu), the last one followed by tail, filled as printfilled does.
void printfamilies(FILE* f, const char* lead, int indent, const char* tail, Language lang = langEn);
