// A recorded frame as an SVG document: the window's picture as vector shapes, its
// texts as text elements (Helvetica, Arial, sans-serif at the bitmap fonts' 12
// and 18 pixel sizes), one SVG pixel per window pixel. Plain C++: no library.
#pragma once

#include "view/recording.h"

// Longest SVG document of one frame [bytes]; a frame of the longest runs takes some 2 MB.
constexpr long maxSvgBytes = 1L << 24;

// writes f as an SVG document (UTF-8, no terminating zero) into out of maxBytes;
// returns its length, or -1 when it does not fit or f has no viewport command.
long writeSvg(const RecordedFrame& f, char* out, long maxBytes);
