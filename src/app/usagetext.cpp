// Filled lists of the usage texts.
#include "app/usagetext.h"

#include <cstring>

#include "path/families.h"

void printfilled(FILE* f, const char* lead, int indent, const char* sep, const char* const items[], int n) {
  const int sepLen = static_cast<int>(std::strlen(sep));
  const int sepMark = static_cast<int>(std::strcspn(sep, " "));  // "," of ", ", nothing of "  "
  std::fputs(lead, f);
  int col = static_cast<int>(std::strlen(lead));
  for (int i = 0; i < n; ++i) {
    const int len = static_cast<int>(std::strlen(items[i]));
    // The whole separator counts towards the width, although a break prints only its mark. With
    // width 80, ", " and col 70, an item of 8 characters still fits (80) and one of 9 starts a new
    // line. The first item follows the lead whatever its length.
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
  char names[maxShownFamilies][itemMax];
  const char* items[maxShownFamilies];
  const PathFamily* rows[maxShownFamilies];
  const int n = shownfamilies(rows);
  for (int i = 0; i < n; ++i) {
    // The tail is joined to the last name before filling, so the two are never split over a line
    // break. items points into names, which therefore has to outlast the printfilled call.
    std::snprintf(names[i], sizeof names[i], "%d %s%s", rows[i]->I, rows[i]->name, i == n - 1 ? tail : "");
    items[i] = names[i];
  }
  printfilled(f, lead, indent, ", ", items, n);
}
