#include "view/keyhelp.h"

#include <cstdio>

#include "base/mechanisms.h"
#include "view/fonts.h"
#include "view/primitives.h"

namespace {

// The keys and their effects, in the order of the usage text; the mechanism row
// is composed from the mechanism table.
struct KeyRow {
  const char* keys;
  const char* text;
  bool heading;  // in the larger font, without keys
};

constexpr KeyRow rows[keyHelpRows] = {
    {"", "Window keys", true},
    {"1 2 3", "", false},  // the mechanisms, from the table
    {"P d D", "scheme P (path known), d (unknown), D (curvature estimated)", false},
    {"u n", "the classic trackers: pure pursuit, Stanley", false},
    {"v", "compare all five schemes of the mechanism, or back", false},
    {"g", "mark what the law steers by: R, pursuit's G, Stanley's F", false},
    {"s", "advance the animation", false},
    {"Space", "play the motion in real time, or stop it", false},
    {"+ -", "double, halve the playback speed", false},
    {"0", "back to the start of the motion", false},
    {"x X y Y", "move the path view left, right, down, up", false},
    {"w W", "zoom the path view out, in", false},
    {"a", "fit the shown runs into the path view", false},
    {"Ctrl+S", "save the window as .png and .svg", false},
    {"c", "console: new path and fn", false},
    {"f", "console: new fn for the same path", false},
    {"o", "console: initial offset, steering limits", false},
    {"h ?", "show or hide this help", false},
    {"", "(any other key hides it and does its work)", false},
    {"Esc", "quit", false},
    {"", "Mouse", true},
    {"wheel", "zoom the path view about the pointer", false},
    {"drag", "move the path view (left button)", false},
};
static_assert(NAGV == 3, "the mechanism row names three digit keys");

constexpr double margin = 10.0 / 400.0;     // text inset from the box's edges [scene units]
constexpr double keyColumn = 70.0 / 400.0;  // the texts' column right of the keys [scene units]
constexpr double headingPitch = 30.0 / 400.0, rowPitch = 16.0 / 400.0;  // baseline steps [scene units]

char mechanismRow[96];

// the rows of the trackers and of compare as the web page's key help gives them
constexpr int trackersRow = 3, compareRow = 4;
constexpr KeyRow pageTrackersRow = {"u n m", "the classic trackers: pure pursuit, Stanley; m your law", false};
constexpr KeyRow pageCompareRow = {"v", "compare the schemes (and your law) of the mechanism, or back", false};

}  // namespace

bool keyHelpOwnLaw = false;

void keyHelpRow(int r, const char*& keys, const char*& text) {
  keys = rows[r].keys;
  text = rows[r].text;
  if (keyHelpOwnLaw && (r == trackersRow || r == compareRow)) {
    const KeyRow& row = r == trackersRow ? pageTrackersRow : pageCompareRow;
    keys = row.keys;
    text = row.text;
  }
  if (r == 1) {
    std::snprintf(mechanismRow, sizeof mechanismRow, "show the %s, the %s, the %s", mechanismTable[0].name,
                  mechanismTable[1].name, mechanismTable[2].name);
    text = mechanismRow;
  }
}

void drawKeyHelp() {
  const Point2 c = keyHelpCorner;
  drawRect(c, keyHelpWidth, keyHelpHeight, 0.0, white);
  drawRectOutline(c, keyHelpWidth, keyHelpHeight, 0.0, black);
  const double left = c.x + margin, top = c.y + keyHelpHeight;
  double y = top - headingPitch + 0.01;
  for (int r = 0; r < keyHelpRows; r++) {
    const char *keys, *text;
    keyHelpRow(r, keys, text);
    if (rows[r].heading) {  // the heading of the keys, and of the mouse below a gap
      if (r > 0) y -= rowPitch / 2.0;
      drawText(static_cast<float>(left), static_cast<float>(y), fontHelvetica18, text);
      y -= headingPitch - 0.01;
      continue;
    }
    drawText(static_cast<float>(left), static_cast<float>(y), fontHelvetica12, keys);
    drawText(static_cast<float>(left + keyColumn), static_cast<float>(y), fontHelvetica12, text);
    y -= rowPitch;
  }
}
