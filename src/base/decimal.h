// The one grammar of a decimal number that outside text may hold: an
// optional sign, digits with an optional point (at least one digit), an
// optional exponent e or E with an optional sign and digits, nothing before
// or after. No hex, no blanks, no words such as nan or inf.
#pragma once

// true when the whole of text is such a number.
bool isdecimal(const char* text);
// Room for shortestdecimal's text [bytes].
constexpr int shortestMax = 32;
// the shortest text that reads back as v, %g's six digits when they do, up to
// 17 ("0.1999999", not the "0.2" %g prints), into buf (shortestMax bytes);
// returns buf. A refusal names a value by it: rounded to fewer digits, a
// refused value could seem to lie within its limits.
const char* shortestdecimal(double v, char* buf);
// true when text is such a number other than 0 that a double holds only as 0:
// its magnitude lies below half the smallest subnormal (about 2.5e-324), so
// reading it would turn a value the user typed into none without a word.
bool decimalunderflows(const char* text);
