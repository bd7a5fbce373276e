// A program's command line read once, left to right, from a table of its
// options, and the one grammar of the numbers in their values.
//
// Every option with a value takes it as the next argument (--opt value) or
// after an equals sign (--opt=value); a flag takes none. Each option may be
// given once, or twice where its row has a second slot (a grid's two
// settings). Adding an option is one row of the program's table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// One option of a program's table.
struct OptionRow {
  const char* name;    // "--path"; a flag's other spelling ("-h") is a row of its own
  const char** value;  // where its value goes (it stays nullptr when the option is absent);
                       // nullptr for a flag
  bool* flag;          // set when the flag is given; nullptr for an option with a value
  const char** again = nullptr;  // where a second value goes (an option that may be given
                                 // twice); nullptr: once only
  bool ends = false;  // a flag that ends the reading (--help: what follows it is not
                      // read, so a help asked for is given whatever stands after it)
};

// Result of reading the command line.
enum OptionsResult {
  optionsRead = 0,   // every argument was an option of the table with its value
  optionsWrong = 1,  // a wrong command line: why holds the reason (no program name, no line break)
};

// reads argv[1 .. argc-1] into the rows' slots; a flag whose row ends the
// reading stops it there (what follows it is not read), any other flag is
// set and the reading goes on. optionsWrong for an argument that is no
// option of the table, a missing value, a value given to a flag, or an option
// or flag given twice (three times where it has a second slot).
OptionsResult readoptions(int argc, char* const* argv, const OptionRow rows[], int nrows, char* why,
                          int whySize);

// reads a decimal number: an optional sign, digits with an optional point
// (at least one digit), an optional exponent e or E with an optional sign and
// digits; nothing before or after it. Out of range gives +-inf or a tiny value
// (as strtod), -0 gives 0. false when text is no such number (hex, inf, nan,
// blanks, an empty text).
bool readdecimal(const char* text, double& value);
// reads a decimal number (readdecimal) that is whole and lies in lo .. hi;
// false otherwise.
bool readwhole(const char* text, int lo, int hi, int& value);
// reads a seed of the sensor's draws: a whole number 0 .. seedMax
// (control/sensor.h) written as decimal digits only, no sign, point or
// exponent, so that a text names one seed or none (1.00000000000000001 or
// 9007199254740993 would read as another); false otherwise.
bool readseed(const char* text, std::uint64_t& seed);
// the first field of an option's value (its fields separated by any byte of
// seps) that is a number other than 0 a double holds only as 0
// (decimalunderflows, base/decimal.h), its length in length; null when none
// is. Such a number is refused, never read as the 0 it would become.
const char* underflowingfield(const char* value, const char* seps, size_t& length);
// refuses an option's value holding such a field: one line on err,
// "program: --delay 1e-400 refused: 1e-400 is not 0, but a double holds it
// only as 0", and true; false (nothing printed) when no field is one.
bool refuseunderflow(const char* option, const char* value, const char* seps, const char* program, FILE* err);

// Reads the vehicle options, --wheelbase Lw [m] and --speeds V1,V2 [m/s]
// (either may be null: that value stays the default's), and sets vehicle
// (base/model.h) when both are accepted. Returns true, or false after one
// line on err, "program: --speeds 1,2 refused: V2 must not be above V1" (the
// values as typed) or "program: --speeds needs two comma-separated numbers
// V1,V2 [m/s]".
bool takevehicleoptions(const char* wheelbase, const char* speeds, const char* program, FILE* err);
