// Console streams and the token reader of the dialogue.
//
// Fields are blank-separated tokens, as a formatted read sees them: blanks,
// tabs and line breaks separate them, empty lines are skipped, and what is left
// on a line serves the next read (type-ahead). Unlike a formatted read, a token
// counts as a number only if all of it parses, so "2x" or "1.5" for an integer
// never leave half a token behind for the next question.
#include "console/conio.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <stdio_ext.h>
#include <termios.h>
#include <unistd.h>

FILE* conIn = stdin;

// Longest token kept for parsing; a longer one is no number a user types
// (it is read to its end and refused).
constexpr int tokenMax = 256;

static bool isblankchar(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the next token into buf (NUL-terminated). Returns its length, -1 at end
// of input before any token, or tokenMax + 1 when it was too long to keep. The
// blank that ends the token stays in the stream, so the line it belongs to is
// still open (the final key read discards it).
static int readtoken(char buf[tokenMax + 1]) {
  std::fflush(conOut);
  int c = std::getc(conIn);
  while (c != EOF && isblankchar(c)) c = std::getc(conIn);
  if (c == EOF) return -1;
  int n = 0;
  bool tooLong = false;
  while (c != EOF && !isblankchar(c)) {
    if (n < tokenMax) {
      buf[n++] = static_cast<char>(c);
    } else {
      tooLong = true;
    }
    c = std::getc(conIn);
  }
  if (c != EOF) std::ungetc(c, conIn);
  buf[n] = '\0';
  return tooLong ? tokenMax + 1 : n;
}

// Reads the next token into buf; readNotNumber (rest of the line discarded)
// when it is too long or holds a NUL byte, which would hide its tail from the parser.
static ReadResult readfield(char buf[tokenMax + 1]) {
  const int n = readtoken(buf);
  if (n < 0) return readEnd;
  if (n > tokenMax || std::strlen(buf) != static_cast<size_t>(n)) {
    discardline();
    return readNotNumber;
  }
  return readOk;
}

ReadResult readint(int& value) {
  char buf[tokenMax + 1];
  const ReadResult r = readfield(buf);
  if (r != readOk) return r;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(buf, &end, 10);
  if (end == buf || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) {
    discardline();
    return readNotNumber;
  }
  value = static_cast<int>(v);
  return readOk;
}

ReadResult readreal(double& value) {
  char buf[tokenMax + 1];
  const ReadResult r = readfield(buf);
  if (r != readOk) return r;
  char* end = nullptr;
  // out of range is not refused here: overflow gives inf (refused by the
  // callers as not finite), underflow a tiny or zero value, as a formatted read
  const double v = std::strtod(buf, &end);
  if (end == buf || *end != '\0') {
    discardline();
    return readNotNumber;
  }
  value = v;
  return readOk;
}

void discardline() {
  int c = std::getc(conIn);
  while (c != EOF && c != '\n') c = std::getc(conIn);
}

// One key from a terminal: typed-ahead input is dropped (the line that ended
// the fn answer included), then one byte is read with only canonical mode and
// echo switched off, and the old mode is restored straight after the read.
// Returns the byte, or -1 if the terminal gave none.
static int readterminalkey(int fd) {
  __fpurge(conIn);
  tcflush(fd, TCIFLUSH);
  termios saved;
  if (tcgetattr(fd, &saved) != 0) return -1;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &raw);
  unsigned char key = 0;
  const ssize_t got = read(fd, &key, 1);
  tcsetattr(fd, TCSANOW, &saved);
  return got == 1 ? key : -1;
}

int readkey() {
  std::fflush(conOut);
  const int fd = fileno(conIn);
  int key;
  if (fd >= 0 && isatty(fd)) {
    key = readterminalkey(fd);
    if (key < 0) return 0;
  } else {
    // the rest of the line of the last answer is not the key
    discardline();
    key = std::getc(conIn);
    if (key == EOF) return 0;
    if (key != '\n') discardline();
  }
  std::fprintf(conOut, " %c", key);
  std::fflush(conOut);
  return key;
}
