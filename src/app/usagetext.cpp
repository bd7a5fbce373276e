// Filled lists of the usage texts.
#include "app/usagetext.h"

#include <cstring>

#include "path/families.h"

namespace {

// the code point of the UTF-8 character at s and its length in bytes (1 for a
// byte that starts no character, taken as it is)
unsigned decodeutf8(const unsigned char* s, int n, int& length) {
  const unsigned c = s[0];
  int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (c >= 0xF8 || (c >= 0x80 && c < 0xC0)) extra = 0;
  if (extra >= n) extra = 0;
  unsigned code = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((s[k] & 0xC0) != 0x80) {
      length = 1;
      return c;
    }
    code = (code << 6) | (s[k] & 0x3F);
  }
  length = extra + 1;
  return code;
}

// East Asian Wide and Fullwidth: the blocks a terminal draws two columns wide
// (Hangul jamo, the CJK radicals to Yi with the ideographic space and
// punctuation, Hangul syllables, the compatibility ideographs, the vertical and
// small forms, the fullwidth forms, the supplementary ideographs).
bool wide(unsigned c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

}  // namespace

int displaywidthof(const char* text, int n) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  int columns = 0;
  for (int i = 0; i < n && s[i] != '\0';) {
    int length = 1;
    const unsigned c = decodeutf8(s + i, n - i, length);
    columns += wide(c) ? 2 : 1;
    i += length;
  }
  return columns;
}

int displaywidth(const char* text) { return displaywidthof(text, static_cast<int>(std::strlen(text))); }

void printfilled(FILE* f, const char* lead, int indent, const char* sep, const char* const items[], int n) {
  const int sepWidth = displaywidth(sep);
  const int sepMark = static_cast<int>(std::strcspn(sep, " "));  // "," of ", ", nothing of "  "
  const int markWidth = displaywidthof(sep, sepMark);
  std::fputs(lead, f);
  int col = displaywidth(lead);
  for (int i = 0; i < n; ++i) {
    const int width = displaywidth(items[i]);
    // an item stays on the line when it fits there with the mark a break after it would leave
    const int after = i + 1 < n ? markWidth : 0;
    if (i > 0 && col + sepWidth + width + after > usageWidth) {
      std::fprintf(f, "%.*s\n%*s", sepMark, sep, indent, "");
      col = indent;
    } else if (i > 0) {
      std::fputs(sep, f);
      col += sepWidth;
    }
    std::fputs(items[i], f);
    col += width;
  }
  std::fputc('\n', f);
}

void printfamilies(FILE* f, const char* lead, int indent, const char* tail, Language lang) {
  // number, name and (for the last) the tail: well inside one line
  constexpr int itemMax = 2 * usageWidth;
  char names[maxShownFamilies][itemMax + 16];  // the number and the blank besides
  const char* items[maxShownFamilies];
  const PathFamily* rows[maxShownFamilies];
  const int n = shownfamilies(rows);
  for (int i = 0; i < n; ++i) {
    char ja[itemMax];
    if (lang == langJa) japanesefamilyname(*rows[i], ja, sizeof ja);
    std::snprintf(names[i], sizeof names[i], "%d %s%s", rows[i]->I, lang == langJa ? ja : rows[i]->name,
                  i == n - 1 ? tail : "");
    items[i] = names[i];
  }
  printfilled(f, lead, indent, lang == langJa ? "、" : ", ", items, n);
}
