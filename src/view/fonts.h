// Advance widths of the two bitmap fonts, so that labels can be laid out without
// a graphics library: the pixels the raster position moves per character.
#pragma once

#include "view/target.h"

// First and last character of the tables (printable ASCII).
constexpr int firstFontChar = 32, lastFontChar = 126;

// advance of character ch in font [pixels]; 0 outside firstFontChar..lastFontChar.
int fontAdvance(BitmapFont font, unsigned char ch);
// sum of the advances of text in font [pixels].
int textWidth(BitmapFont font, const char* text);
// nominal size of the font, the height of its capitals and ascenders [pixels]: 12 or 18.
int fontSize(BitmapFont font);
// pixels the font's glyphs reach above / below the baseline (accents and descenders included).
int fontAscent(BitmapFont font);
int fontDescent(BitmapFont font);
