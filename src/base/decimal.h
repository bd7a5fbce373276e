// The one grammar of a decimal number that outside text may hold: an
// optional sign, digits with an optional point (at least one digit), an
// optional exponent e or E with an optional sign and digits, nothing before
// or after. No hex, no blanks, no words such as nan or inf.
#pragma once

// true when the whole of text is such a number.
bool isdecimal(const char* text);
