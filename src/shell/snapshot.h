// Pictures of the window for a report: PNG files that never overwrite one another.
#pragma once

// Longest file name a picture gets, with its "-N" suffix.
constexpr int maxPictureName = 128;
// Suffixes tried before giving up on a name: "-2" ... "-9999".
constexpr int maxPictureSuffix = 9999;

// writes width x height pixels of 8-bit RGB, top row first, as a PNG to a new file:
// base + ".png", or base + "-2.png", "-3.png", ... when that exists (never overwrites).
// Returns 1 with the name used in name; 0 when no file could be written, with
// the reason printed on the console (no file is left behind).
int savePicture(const char* base, const unsigned char* rgb, int width, int height, char name[maxPictureName]);
