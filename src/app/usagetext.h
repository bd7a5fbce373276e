// Lists of the usage texts (agvsim --help, agvsim-export's usage) filled into
// lines, and the list of the path families both give.
#pragma once

#include <cstdio>

// Width the usage texts' lists are filled to [characters].
constexpr int usageWidth = 80;

// prints lead, then the items of a list apart by sep, filling each line up to
// usageWidth; a line ends with sep's non-blank part and the next one starts at
// column indent. Ends with a line break.
void printfilled(FILE* f, const char* lead, int indent, const char* sep, const char* const items[], int n);
// prints lead and the families of the path table as "1 cosine, 2 cycloid, ...",
// the last one followed by tail, filled as printfilled does.
void printfamilies(FILE* f, const char* lead, int indent, const char* tail);
