// Console streams and the token reader of the dialogue.
//
// All console output of the program goes to conOut (standard output unless a
// program sends it elsewhere, as the exporter does with standard error); the
// dialogue reads blank-separated tokens from conIn (standard input unless a
// test or the fuzzer points it at a memory stream).
#pragma once

#include <cstdio>

#include "base/catalogue.h"  // TextId
#include "base/model.h"  // conOut

extern FILE* conIn;

// Every read of an answer takes the full-width digits, signs (U+FF0B, U+FF0D,
// U+2212), point and ideographic space a Japanese input method types as the
// ASCII they stand for, before the number grammar and the token's length.

// Result of reading one field.
enum ReadResult {
  readOk = 0,        // a whole token parsed as the requested number
  readNotNumber = 1, // the token was not a number; the rest of its line is discarded
  readEnd = 2,       // end of input before any token
  readUnderflow = 3, // a line's field is a number other than 0 that a double holds only as 0
};

// The number reader of the dialogue: the whole of text as a decimal int
// (fitting an int) or as a double ("nan"/"inf" parse, -0 gives 0); false,
// value unchanged, otherwise. (The exporter's options: app/options.h.)
bool parseint(const char* text, int& value);
bool parsereal(const char* text, double& value);
// reads one token as an int (whole token, fits an int); flushes conOut first.
ReadResult readint(int& value);
// reads one token as a double (whole token; "nan"/"inf" parse and are returned as such).
ReadResult readreal(double& value);
// reads one whole line, however long, as blank-separated (blanks and tabs)
// decimal numbers in the one grammar of base/decimal.h (no hex, nan, inf or
// words); the first most of them into values, their count in count (all of
// them, beyond most too). readNotNumber (count still set, the whole line read)
// when a field is no such number, else readUnderflow when one is a number other
// than 0 that underflows to 0 (decimalunderflows); readEnd at end of input
// before any byte.
// Flushes conOut first.
//
// Every read of this unit makes a read that a signal interrupted (the stop
// key, a continue) again, keeping what it has read so far, so only the end of
// input ends it.
ReadResult readlinedecimals(double* values, int most, int& count);
// prints a prompt on conOut, as say (base/catalogue.h) prints a text, and
// keeps its last line: a read that the stop key (Ctrl-Z) interrupted shows
// that line again once the program is continued (fg), so the user sees what
// the waiting read asks for. Every read after it, until the next prompt.
void prompt(TextId id);
void prompt(const Bilingual& b);
// discards the rest of the current input line (through its newline).
void discardline();
// reads the one key that ends a dialogue (raw terminal or one byte of a pipe),
// the whole key: the rest of a multi-byte key or of the pipe's line is dropped;
// echoes a printable ASCII key as " %c", Enter as " \n", any other as " ";
// returns its first byte, or 0 at end of input (nothing printed).
int readkey();
// The one key of a console that reads its keys itself (the web page's
// terminal): returns the key's first byte, or 0 when none will come. Null (the
// default): readkey reads conIn's terminal or pipe. Set by the program's start-up.
extern int (*keySource)();
// ends the console's last line with a line break unless it is ended (as the
// program's exit does).
void endconsoleline();
// for the program's life: at exit, and when SIGINT, SIGTERM, SIGHUP or SIGQUIT
// end it, the console's last line is ended with a line break, and a terminal
// caught in the key read's single-key mode gets its mode back; a signal then
// ends the program as it would have (signals started as ignored stay ignored);
// the stop key (SIGTSTP) gives the terminal its mode back before the program
// stops, and a continued program takes single-key mode up again if the key
// read is still waiting.
void holdconsole();
