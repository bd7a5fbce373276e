// Pictures of the window for a report: a PNG and an SVG of the same frame, side
// by side, that never overwrite a file.
#pragma once

// Longest file name a picture gets, with its "-N" suffix.
constexpr int maxPictureName = 128;
// Suffixes tried before giving up on a name: "-2" ... "-9999".
constexpr int maxPictureSuffix = 9999;

// writes width x height pixels of 8-bit RGB, top row first, as a PNG, and the svg
// document of svgBytes bytes beside it, to two new files: base + ".png" and
// base + ".svg", or with "-2", "-3", ... after base, the first suffix for which
// neither file exists (never overwrites). Returns 1 with the names used in
// pngName and svgName and both printed on the console; 0 when they could not
// both be written, with the reason printed (no file of the pair is left behind).
int savePicture(const char* base, const unsigned char* rgb, int width, int height, const char* svg, long svgBytes,
                char pngName[maxPictureName], char svgName[maxPictureName]);
