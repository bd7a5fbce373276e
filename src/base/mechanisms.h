// The vehicle mechanisms: their numbers and, one row each, every text the
// program prints or draws for one of them. The dialogue's title and key help,
// the window title, the settings report, the legend, the usage text, the
// exporter's gains line and its figure all read this table; what a mechanism
// does (its kinematics, laws, gains and figure) is in control and view, in
// switches without default that the compiler (-Werror=switch) checks.
#pragma once

#include "base/bilingual.h"

// The mechanisms, numbered as the user chooses them (AGV = 1..NAGV, the keys
// '1'..); index a = AGV - 1 into every per-mechanism array.
enum MechanismType {
  mech2DW1C = 1,    // two driven rear wheels, a front caster
  mech1FDW1FS = 2,  // one front wheel that drives and steers
  mech1RDW1FS = 3,  // rear drive, one steered front wheel
};
constexpr int NAGV = mech1RDW1FS;  // number of mechanisms: the last one's number

// the mechanism of number AGV (1..NAGV).
inline MechanismType mechanismof(int AGV) { return static_cast<MechanismType>(AGV); }

// Everything the program says about one mechanism.
struct MechanismTexts {
  MechanismType mech;        // the row's mechanism: row a holds number a + 1
  const char* name;          // short name, in the title lists and the usage text
  bool steered;              // it steers a wheel: the report gives the steering-rate limit
  Bilingual typeLine;        // the report's type line
  Bilingual gainsLine;       // the report's gains line: %6.3f of Kd, Kth, K3 (gains.h)
  const char* gainNames[3];  // the exporter's names of Kd, Kth, K3 in its '# gains' line
  const char* legend;        // the window's legend line
  const char* caption;       // the exporter figure's title of the mechanism's row
  const char* captionJa;     // the same in a Japanese figure
};

inline constexpr MechanismTexts mechanismTable[] = {
    {mech2DW1C, "2DW1C", false,
     {"\n(1-1) 1:2DW1Cタイプ", "\n(1-1) 1:2DW1C type"},
     {"\n 2DW1C機構    位置角度のFBゲイン    Kd=%6.3f   Kth=%6.3f  KI1=%6.3f",
      "\n 2DW1C mechanism    FB gains of position, angle    Kd=%6.3f   Kth=%6.3f  KI1=%6.3f"},
     {"Kd1", "Kth1", "KI1"}, "(1-1) 2DW1C AGV", "2DW1C (differential drive, front caster)",
     "2DW1C（差動2輪駆動，前キャスタ）"},
    {mech1FDW1FS, "1FDW1FS", true,
     {"\n(1-1) 2:1FDW1FSタイプ", "\n(1-1) 2:1FDW1FS type"},
     {"\n 1FDW1FS機構  位置角度のFBゲイン    Kd=%6.3f   Kth=%6.3f  Kfi=%6.3f",
      "\n 1FDW1FS mechanism  FB gains of position, angle    Kd=%6.3f   Kth=%6.3f  Kfi=%6.3f"},
     {"Kd2", "Kth2", "Kfi2"}, "(1-2) 1FDW1FS AGV", "1FDW1FS (front wheel drives and steers)",
     "1FDW1FS（前輪駆動・前輪操舵）"},
    {mech1RDW1FS, "1RDW1FS", true,
     {"\n(1-1) 3:1RDW1FSタイプ", "\n(1-1) 3:1RDW1FS type"},
     {"\n 1RDW1FS機構  位置角度のFBゲイン    Kd=%6.3f   Kth=%6.3f  Kfi=%6.3f",
      "\n 1RDW1FS mechanism  FB gains of position, angle    Kd=%6.3f   Kth=%6.3f  Kfi=%6.3f"},
     {"Kd3", "Kth3", "Kfi3"}, "(1-3) 1RDW1FS AGV", "1RDW1FS (rear wheel drives, front steers)",
     "1RDW1FS（後輪駆動・前輪操舵）"},
};

constexpr bool mechanismrowsinorder() {
  for (int a = 0; a < NAGV; a++)
    if (mechanismTable[a].mech != a + 1) return false;
  return true;
}
static_assert(sizeof mechanismTable / sizeof mechanismTable[0] == NAGV, "one row per mechanism, NAGV rows");
static_assert(mechanismrowsinorder(), "row a holds mechanism a + 1");

// the row of mechanism AGV (1..NAGV).
inline const MechanismTexts& mechanismrow(int AGV) { return mechanismTable[AGV - 1]; }

// --- the mechanisms listed in a text, composed at compile time ------------------

// Longest text composed from the table, its end included [bytes]: now the
// window title in Japanese, 172 of them; a list grows by its separator, the
// number and the name of each further mechanism.
constexpr int composedMax = 320;

struct ComposedText {
  char s[composedMax];  // the text, ended by '\0'
  int length;           // bytes before the end
  bool complete;        // false when the parts did not fit into s
};

// How composelist writes each mechanism: the separator before all but the
// first, then open, its number (when numbered), close, its name (when named).
struct ListForm {
  const char* separator;
  const char* open;
  const char* close;
  bool numbered;
  bool named;
};

// appends part to t; what does not fit is left off and t marked incomplete.
constexpr void appendtext(ComposedText& t, const char* part) {
  for (int i = 0; part[i] != '\0'; i++) {
    if (t.length + 1 >= composedMax) {
      t.complete = false;
      return;
    }
    t.s[t.length++] = part[i];
    t.s[t.length] = '\0';
  }
}

// appends the decimal digits of v >= 0 to t.
constexpr void appendnumber(ComposedText& t, int v) {
  char reversed[12] = {}, digits[12] = {};
  int n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  for (int i = 0; i < n; i++) digits[i] = reversed[n - 1 - i];
  appendtext(t, digits);
}

// head, then every mechanism of the table written as form says, then tail.
constexpr ComposedText composelist(const char* head, const ListForm& form, const char* tail) {
  ComposedText t{{}, 0, true};
  appendtext(t, head);
  for (int a = 0; a < NAGV; a++) {
    if (a > 0) appendtext(t, form.separator);
    appendtext(t, form.open);
    if (form.numbered) appendnumber(t, mechanismTable[a].mech);
    appendtext(t, form.close);
    if (form.named) appendtext(t, mechanismTable[a].name);
  }
  appendtext(t, tail);
  return t;
}

// The lists the program's texts hold.
constexpr ListForm numberedNames = {", ", "(", ")", true, true};  // "(1)2DW1C, (2)1FDW1FS"
constexpr ListForm keyedNames = {", ", "", ":", true, true};      // "1:2DW1C, 2:1FDW1FS"
constexpr ListForm quotedKeys = {" ", "'", "'", true, false};     // "'1' '2'"
constexpr ListForm keysByComma = {",", "", "", true, false};      // "1,2"
constexpr ListForm keysBySpace = {" ", "", "", true, false};      // "1 2"
constexpr ListForm namesOnly = {", ", "", "", false, true};       // "2DW1C, 1FDW1FS"
