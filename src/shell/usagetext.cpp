// Filled lists of the usage texts.
#include "shell/usagetext.h"

#include <cstring>

#include "path/families.h"

// Tracks the output column in col and breaks the line before an item that would pass usageWidth.
// An item is never split, and the first one follows lead even when it is too long; with n 0 only
// lead and a newline come out.
void printfilled(FILE* f, const char* lead, int indent, const char* sep, const char* const items[], int n) {
  const int sepLen = static_cast<int>(std::strlen(sep));
  const int sepMark = static_cast<int>(std::strcspn(sep, " "));  // "," of ", ", nothing of "  "
  std::fputs(lead, f);
  int col = static_cast<int>(std::strlen(lead));
  for (int i = 0; i < n; ++i) {
    const int len = static_cast<int>(std::strlen(items[i]));
    if (i > 0 && col + sepLen + len > usageWidth) {
      std::fprintf(f, "%.*s\n%*s", sepMark, sep, indent, "");
      col = indent;
    } else if (i > 0) {
      std::fputs(sep, f);
      col += sepLen;
    }
    std::fputs(items[i], f);
    col += len;
  }
  std::fputc('\n', f);
}

void printfamilies(FILE* f, const char* lead, int indent, const char* tail) {
  // number, name and (for the last) the tail: well inside one line
  constexpr int itemMax = 2 * usageWidth;
  char names[NFAMILY][itemMax];
  const char* items[NFAMILY];
  for (int i = 0; i < NFAMILY; ++i) {
    const PathFamily& fam = pathFamilies[i];
    // The tail is part of the last item's text, so it counts towards the width and no line break
    // can part it from the name.
    std::snprintf(names[i], sizeof names[i], "%d %s%s", fam.I, fam.name, i == NFAMILY - 1 ? tail : "");
    items[i] = names[i];
  }
  printfilled(f, lead, indent, ", ", items, NFAMILY);
}
