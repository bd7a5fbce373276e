// The window's key help: every key and mouse action of the window in one box
// over the path view, drawn through the primitives (any target), English only,
// since the window's bitmap fonts are Latin-1.
#pragma once

#include "view/target.h"

// Box of the key help in the path view [scene units]: lower left corner and size.
constexpr Point2 keyHelpCorner{-0.97, -0.44};
constexpr double keyHelpWidth = 1.25, keyHelpHeight = 1.04;
// Rows of the box: a heading, then one row per key or mouse action.
constexpr int keyHelpRows = 23;

// The web page's key help also names its own law's key 'm' (in the trackers'
// and compare's rows, so the box keeps its rows). Owner: the web shell's
// start-up; the desktop window never sets it.
extern bool keyHelpOwnLaw;

// row r (0 .. keyHelpRows - 1) of the box: its key column ("" on a heading or a
// continued text) and its text.
void keyHelpRow(int r, const char*& keys, const char*& text);
// the box: white, a black outline, the heading and the rows in textColour.
void drawKeyHelp();
