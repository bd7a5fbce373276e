/*
 * Lookup tables answer the layout questions about the two fonts; textWidth sums fontAdvance over a
 * string, while size, ascent and descent are fixed per font.
 */
#include "view/fonts.h"

namespace {

// 126 - 32 + 1 = 95 entries per table; a surplus entry fails to compile, but a missing one
// silently becomes a zero advance at the end.
constexpr int fontChars = lastFontChar - firstFontChar + 1;

// Characters 32 .. 126 of each font.
constexpr int advance12[fontChars] = {
    4, 3, 5, 7, 7, 11, 9, 3, 4, 4, 5, 7, 4, 8, 3, 4, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3,
    7, 7, 7, 7, 12, 9, 8, 9, 9, 8, 8, 9, 9, 3, 7, 8, 7, 11, 9, 10, 8, 10, 8, 8, 7, 8, 9, 11,
    9, 9, 9, 3, 4, 3, 6, 7, 3, 7, 7, 7, 7, 7, 3, 7, 7, 3, 3, 6, 3, 9, 7, 7, 7, 7, 4, 6,
    3, 7, 7, 9, 6, 7, 6, 4, 3, 4, 7};
constexpr int advance18[fontChars] = {
    5, 6, 5, 10, 10, 16, 13, 4, 6, 6, 7, 10, 5, 11, 5, 5, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 5, 5,
    10, 11, 10, 10, 18, 12, 13, 14, 13, 11, 11, 14, 13, 6, 10, 13, 10, 16, 13, 15, 12, 15, 12, 13, 12, 13, 14, 18,
    13, 14, 12, 5, 5, 5, 9, 10, 4, 9, 11, 10, 11, 10, 6, 11, 10, 4, 4, 9, 4, 14, 10, 11, 11, 11, 6, 9,
    6, 10, 10, 14, 10, 10, 9, 6, 4, 6, 10};

}  // namespace

// The range check must precede the lookup, since ch - 32 is the index: '0' (48) reads entry 16.
int fontAdvance(BitmapFont font, unsigned char ch) {
  if (ch < firstFontChar || ch > lastFontChar) return 0;
  switch (font) {
    case fontHelvetica12: return advance12[ch - firstFontChar];
    case fontHelvetica18: return advance18[ch - firstFontChar];
  }
  return 0;
}

// "10s" in the 12 font gives 7 + 7 + 6 = 20; characters outside the tables add nothing, and text
// must be null-terminated.
int textWidth(BitmapFont font, const char* text) {
  int width = 0;
  for (const char* p = text; *p != '\0'; p++) width += fontAdvance(font, static_cast<unsigned char>(*p));
  return width;
}

int fontSize(BitmapFont font) {
  switch (font) {
    case fontHelvetica12: return 12;
    case fontHelvetica18: return 18;
  }
  return 0;
}

// Not interchangeable with fontSize: the 18 font reaches 17 here.
int fontAscent(BitmapFont font) {
  switch (font) {
    case fontHelvetica12: return 12;
    case fontHelvetica18: return 17;
  }
  return 0;
}

int fontDescent(BitmapFont font) {
  switch (font) {
    case fontHelvetica12: return 3;
    case fontHelvetica18: return 5;
  }
  return 0;
}
