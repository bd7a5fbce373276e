// Console texts in both languages of the dialogue, and the language in use.
//
// Every text the program prints on the console (prompts, menus, reports,
// progress lines and messages) is one entry of the catalogue, holding the
// Japanese text exactly as the program has always printed it and its English
// translation. The English keeps the layout of the Japanese: the same line
// breaks, the same printf conversions in the same order, the same typed
// input (numbers, path numbers and keys); it has no kana, kanji or full-width
// characters, only the formula symbols the Japanese uses as well (π β θ ζ ° √).
//
// The texts of the ten path families (menu line, prompt, old-path line and
// report lines) are held the same way, as Bilingual pairs in the family table
// of the path model.
#pragma once

#include <cstdio>

#include "base/bilingual.h"

// Languages of the console texts.
enum Language {
  langJa = 0,  // Japanese: the program's own texts, the default
  langEn = 1,  // English
};
constexpr int NLANG = 2;

// The list of language names as the error message and --help give it.
constexpr const char* languageList = "ja, en";

// The catalogue's texts, in the order the dialogue meets them.
enum TextId {
  // title block of the main dialogue
  txTitle,            // "移動ロボット(AGV)の走行のフィードバック制御"
  txTitleMechanisms,  // every mechanism, listed from the mechanism table
  txTitleSchemes,     // the three schemes
  txTitleCombination, // "simulation of every combination"
  txTitleChoice,      // the mechanism is chosen in the window (the table's list)
  txFirstMechanism,   // %d: the mechanism drawn first
  // path section
  txOldPath,          // "(2) 旧経路 :"
  txChoosePath,       // "choose one of the paths below"
  txSchemeNote,       // P, d, D are chosen in the window
  txSchemeNoteWindow, // "の選択は描画画面で"
  txFirstScheme,      // %c: the scheme drawn first
  // path menu (the family lines are in the family table of the path model)
  txMenuHeading,
  txMenuPositive,
  txMenuInput,        // " Input I= "
  txPathRetry,        // %d: not a path number
  txNotNumber,        // a field that is not a number
  // fn
  txFnPrompt,
  txFnNotFinite,
  txFnNotPositive,
  txFnGains,          // %s: fn whose gains are not finite and positive (shortestdecimal)
  txFnEcho,           // %4.2f: fn
  // settings report
  txReportHeading,
  // the type lines of mechanisms 1, 2, 3: the texts of their rows of the
  // mechanism table (base/mechanisms.h), where the report reads every row's own
  txReportAgv1,
  txReportAgv2,
  txReportAgv3,
  txReportVmax,       // %5.2f
  txReportSteerRate,  // %5.2f
  txReportSteerStep,  // %6.4f %7.4f
  txReportRa,         // %5.2f
  txReportControl,
  txReportSchemeP,
  txReportSchemed,
  txReportSchemeD,
  txReportLoop,       // %6.3f %6.3f
  txReportGains1,     // %6.3f x3; the gains lines of mechanisms 1, 2, 3, their rows' texts too
  txReportGains2,
  txReportGains3,
  txReportCp,
  txReportLength,     // %7.4f
  txReportXf,         // %6.3f
  txReportThetaf,     // %6.2f
  // computation
  txComputing,
  txProgress,         // %d %d: mechanism finished, next one
  txFinished,
  // failures of a path or a run
  txUfTooLarge,       // %d %g
  txLengthNotPositive,// %d %g
  txLengthLimit,      // %d %7.4f %7.4f
  txOverflow,         // %d %d %d %d
  txRunNotNumber,     // %d %d
  txRunTooSharp,      // %d %d
  txBatchTooLong,     // %6.3f
  txDialogueTooLong,  // %d
  // an overflow on a path far shorter than a run can store: the Japanese texts
  // are those of the three above, the English says what happened
  txOverflowNotReached,   // %d %d %d %d
  txBatchNotReached,      // %6.3f
  txDialogueNotReached,   // %d
  // a failed run that stood at a set steering limit for most of its time:
  // the rate or the angle, its limit, the share of the run [%] and its time
  txRunRateLimited,       // %d %d %g %.0f %.2f
  txRunAngleLimited,      // %d %d %g %.0f %.2f
  txBatchLimited,         // %6.3f
  txDialogueLimited,      // %d
  // a failed run (an overflow or not a number) while a sensor, a vehicle or a
  // steering limit is set: one line after the failure's messages names them,
  // its head and the set ones after each other
  txCauseHead,
  txCauseSeparator,
  txCauseDelay,           // %g [ms]
  txCauseNoise,           // %g %g: sigma d [m], sigma psi [deg]
  txCauseVehicle,         // %g %g %g: Lw [m], V1, V2 [m/s]
  txCauseSteerMax,        // %g [deg]
  txCauseSteerRate,       // %g [deg/s]
  txDialogueSettings,     // %d: the dialogue asks for the path and the settings of 'o' again
  // legend and key help, then the final key
  txHelpRed,
  txHelpGreen,
  txHelpBlue,
  txHelpKeysChange,
  txHelpKeys,
  txHelpKey1,         // the mechanisms' keys, from the table
  txHelpKeyc,
  txHelpKeyP,
  txHelpKeyf,
  txHelpDrawing,
  txHelpKeys_s,
  txHelpKey0,
  txHelpKeyx,
  txHelpKeyw,
  txHelpEsc,
  txAnyKey,
  txInputEnded,
  // the window: its title and the console lines of its extra keys
  txWindowTitle,      // begins with the mechanisms' keys, from the table
  txPlaySpeed,        // %g
  txWindowTooLarge,   // %d %d
  txCannotSave,       // %s %s
  txSaved,            // %s %s: the PNG, then the SVG
  txSessionEnded,     // Esc on the web page: the program stays loaded, nothing more happens
  // start-up at a terminal without a display
  txNoDisplay,        // %s: the display asked for
  txNoDisplaySet,     // no -display and no DISPLAY
  // the points file of the points family (path/pathpoints.h): its name, then the line
  txPointsUnreadable,    // %.200s %s: file, reason
  txPointsReadError,     // %.200s %lld %s
  txPointsTooFew,        // %.200s %lld %d %d: file, line, points, least
  txPointsTooMany,       // %.200s %lld %d
  txPointsNotIncreasing, // %.200s %lld %s %s: the two x (shortestdecimal)
  txPointsNotNumber,     // %.200s %lld %s
  txPointsNotFinite,     // %.200s %lld %s
  txPointsFieldCount,    // %.200s %lld %d
  txPointsLineTooLong,   // %.200s %lld %d
  txPointsNoName,        // the name given is empty
  // the scenario step of the window's key 'o', and its report lines
  txOffsetPrompt,
  txTwoNumbers,       // a line without exactly two numbers
  txUnderflow,        // a field that is a number other than 0 but underflows to 0
  txOffsetNotFinite,
  txOffsetD0Large,    // %s %g: |d0| (shortestdecimal), its limit
  txOffsetPsi0Large,  // %s %g: |psi0| (shortestdecimal), its limit
  txOffsetCurved,     // %s %g: |d0| (shortestdecimal), half the smallest radius
  txOffsetBehind,
  txSteerPrompt,
  txSteerRange,       // %g %g %g %g: the angle's and the rate's ranges
  txReportOffset,     // %6.3f %6.2f: d0, psi0
  txReportSteerLimit, // %5.1f %6.1f: angle limit, rate limit
  txReportVehicle,    // %5.2f %5.2f %5.2f: Lw, V1, V2
  txSensorPrompt,
  txSensorRange,      // %g %g %g %g %g: the delay's range and step, the sigmas' bounds
  txThreeNumbers,
  txReportSensor,     // %4.0f %6.4f %5.2f: delay [ms], sigma d [m], sigma psi [deg]
  NTEXT
};

// Language of every console text; set once by the start-up of a program,
// before its first text, and read by every routine that prints.
extern Language language;

// the text of id in the current language.
const char* text(TextId id);
// the text of id in language lang.
const char* textin(TextId id, Language lang);
// the text of b in the current language (null stays null).
const char* pick(const Bilingual& b);
// prints text id in the current language on out, its conversions filled from the arguments.
inline void say(FILE* out, TextId id) { std::fputs(text(id), out); }
template <typename... Values>
void say(FILE* out, TextId id, Values... values) {
  std::fprintf(out, text(id), values...);
}
// prints the current language's text of b on out, its conversions filled from the arguments.
inline void say(FILE* out, const Bilingual& b) { std::fputs(pick(b), out); }
template <typename... Values>
void say(FILE* out, const Bilingual& b, Values... values) {
  std::fprintf(out, pick(b), values...);
}

// the language called name ("ja" or "en"); 1 on success, 0 for any other name.
int parselanguage(const char* name, Language& lang);
// The language of a run: the option's value if given (it wins), else the
// variable's if set and not empty, else Japanese. Returns 1, or 0 with bad
// set to the name that is no language.
int chooselanguage(const char* option, const char* variable, Language& lang, const char*& bad);
// the same with fallback instead of Japanese when neither names a language.
int chooselanguage(const char* option, const char* variable, Language fallback, Language& lang, const char*& bad);
// The language of a locale: the first of lcAll, lcMessages and lang (the values
// of LC_ALL, LC_MESSAGES and LANG; null or empty: not set) that is set decides,
// Japanese for ja, ja_JP, ja_JP.UTF-8, ja@..., English for every other locale
// and when none is set.
Language localelanguage(const char* lcAll, const char* lcMessages, const char* lang);

// copies text into out, which has room bytes (1 or more): all of it when it
// fits, else as much as fits cut after its last whole UTF-8 character, so that
// a cut text is still valid UTF-8. Returns out.
char* copytext(char* out, size_t room, const char* text);

// 1 if the printf conversions of a and b (each "%..." up to its conversion
// letter, "%%" excepted) are the same, in the same order.
constexpr bool sameconversions(const char* a, const char* b);

// --- the conversion check, here so that it can run at compile time ----------

// position after the next conversion of f at or after i, with its start in
// start; -1 when there is none. "%%" is no conversion.
constexpr int nextconversion(const char* f, int i, int& start) {
  while (f[i] != '\0') {
    if (f[i] != '%') {
      i++;
      continue;
    }
    if (f[i + 1] == '%') {
      i += 2;
      continue;
    }
    start = i++;
    // flags, width, precision and length, then the conversion letter
    while (f[i] != '\0') {
      const char c = f[i];
      const bool part = c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || (c >= '1' && c <= '9') ||
                        c == '.' || c == '*' || c == 'h' || c == 'l' || c == 'L' || c == 'j' || c == 'z' ||
                        c == 't';
      i++;
      if (!part) break;
    }
    return i;
  }
  return -1;
}

constexpr bool sameconversions(const char* a, const char* b) {
  int i = 0, j = 0;
  for (;;) {
    int sa = 0, sb = 0;
    const int ea = nextconversion(a, i, sa);
    const int eb = nextconversion(b, j, sb);
    if (ea < 0 || eb < 0) return ea < 0 && eb < 0;
    if (ea - sa != eb - sb) return false;
    for (int k = 0; k < ea - sa; k++)
      if (a[sa + k] != b[sb + k]) return false;
    i = ea;
    j = eb;
  }
}
