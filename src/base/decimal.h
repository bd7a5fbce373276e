// The one grammar of a decimal number that outside text may hold: an
// optional sign, digits with an optional point (at least one digit), an
// optional exponent e or E with an optional sign and digits, nothing before
// or after. No hex, no blanks, no words such as nan or inf.
#pragma once

// true when the whole of text is such a number.
bool isdecimal(const char* text);
// true when text is such a number other than 0 that a double holds only as 0:
// its magnitude lies below half the smallest subnormal (about 2.5e-324), so
// reading it would turn a value the user typed into none without a word.
bool decimalunderflows(const char* text);
