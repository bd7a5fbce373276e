// Console streams and the token reader of the dialogue.
//
// Fields are blank-separated tokens, as a formatted read sees them: blanks,
// tabs and line breaks separate them, empty lines are skipped, and what is left
// on a line serves the next read (type-ahead). Unlike a formatted read, a token
// counts as a number only if all of it parses, so "2x" or "1.5" for an integer
// never leave half a token behind for the next question.
#include "console/conio.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "base/decimal.h"
#include "base/portable.h"  // dropbuffered

FILE* conIn = stdin;
int (*keySource)() = nullptr;

// The signals that end the program from outside: the interrupt key (Ctrl-C),
// kill, a terminal that goes away, and the quit key.
static const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Most bytes one key sends: an escape sequence such as ESC [ 1 5 ; 5 ~ or a
// UTF-8 character; whatever else is pending when the key is taken is dropped too.
constexpr int keyBytesMax = 16;

// Set while the terminal is in single-key mode: its descriptor (-1 otherwise),
// the mode to give back and the single-key mode itself, so that a signal can
// restore the old mode before it ends or stops the program, and a continued
// program can take single-key mode up again. Both modes are complete before
// keyFd is set; the signals that read them are held off while keyFd changes.
static termios keySaved;
static termios keyRaw;
static volatile sig_atomic_t keyFd = -1;

// Set when the console's last line is already ended: the echo of an Enter key.
// Every read clears it, since the dialogue reads right after its prompts.
static volatile sig_atomic_t lineEnded = 0;

// The console output's descriptor, for the signal handler.
static int consoleFd = 1;

// Holds off the signals whose handlers read keyFd and the two modes (the
// ending signals, the stop key's and the continue signal) while they change,
// keeping the old mask in old; releasekeysignals puts the old mask back.
static void holdkeysignals(sigset_t& old) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : endingSignals) sigaddset(&set, sig);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  pthread_sigmask(SIG_BLOCK, &set, &old);
}

static void releasekeysignals(const sigset_t& old) { pthread_sigmask(SIG_SETMASK, &old, nullptr); }

// The last line of the prompt the reads answer (owner: prompt; the readers
// show it again after a stop).
static std::string promptLine;

// Set by the stop key's handler once the program is continued; a read that
// finds it set when the stop interrupted it shows the prompt again. Every
// read clears it as it starts, so a stop while nothing was read shows nothing.
static volatile sig_atomic_t continued = 0;

static void keepprompt(const char* text) {
  const char* lastBreak = std::strrchr(text, '\n');
  promptLine = lastBreak ? lastBreak + 1 : text;
}

void prompt(TextId id) {
  say(conOut, id);
  keepprompt(text(id));
}

void prompt(const Bilingual& b) {
  say(conOut, b);
  keepprompt(pick(b));
}

// The next byte of conIn, or EOF at its end or on an error. A read that a
// signal interrupted without ending the program (the stop key and the
// continue that follows it, a resized terminal) is no end of input: it is
// made again, and what the caller has read of the answer so far stays; after
// a stop the prompt's last line is shown again first, on the line the shell
// left the cursor on.
static int conget() {
  for (;;) {
    errno = 0;
    const int c = std::getc(conIn);
    if (c != EOF || !std::ferror(conIn) || errno != EINTR) return c;
    std::clearerr(conIn);
    if (continued) {
      continued = 0;
      std::fputs(promptLine.c_str(), conOut);
      std::fflush(conOut);
    }
  }
}

// Bytes read ahead and given back: the second and third byte of a character
// that was no full-width form (conchar). They come before conIn's next byte.
// Only the last of them can be a blank or a line break, and every read goes on
// to one of those, so none is held between reads.
static int heldBytes[2];
static int heldCount = 0;

// The next byte of the input: the bytes given back first, then conIn's.
static int conbyte() {
  if (heldCount > 0) return heldBytes[--heldCount];
  return conget();
}

// Gives c back to be read again before anything else (EOF is not kept).
static void conunget(int c) {
  if (c != EOF && heldCount < 2) heldBytes[heldCount++] = c;
}

// Drops the bytes given back and conIn's buffered input: typed-ahead input is not the key.
static void dropinput() {
  heldCount = 0;
  dropbuffered(conIn);
}

// A Japanese input method types an answer's characters in their full-width
// forms, three bytes each in UTF-8: the digits U+FF10..FF19, the signs U+FF0B
// and U+FF0D (and the minus sign U+2212 some give for the latter), the point
// U+FF0E and the ideographic space U+3000. The ASCII each stands for, or 0.
static int fullwidthascii(int b1, int b2, int b3) {
  if (b1 == 0xEF && b2 == 0xBC) {
    if (b3 >= 0x90 && b3 <= 0x99) return '0' + (b3 - 0x90);
    if (b3 == 0x8B) return '+';
    if (b3 == 0x8D) return '-';
    if (b3 == 0x8E) return '.';
  }
  if (b1 == 0xE3 && b2 == 0x80 && b3 == 0x80) return ' ';
  if (b1 == 0xE2 && b2 == 0x88 && b3 == 0x92) return '-';
  return 0;
}

// The next character of an answer's line: a full-width digit, sign, point or
// space as its ASCII byte (so the number grammar and the token's length see
// one byte), any other byte as it is.
static int conchar() {
  const int c = conbyte();
  if (c != 0xEF && c != 0xE3 && c != 0xE2) return c;
  const int b2 = conbyte();
  if (b2 != 0xBC && b2 != 0x80 && b2 != 0x88) {
    conunget(b2);
    return c;
  }
  const int b3 = conbyte();
  const int ascii = fullwidthascii(c, b2, b3);
  if (ascii != 0) return ascii;
  conunget(b3);
  conunget(b2);
  return c;
}

static bool isblankchar(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads the next token into token, however long: the line's own length is
// its only limit. Returns 0 at end of input before any token, else 1. The
// blank that ends the token stays in the stream, so the line it belongs to is
// still open (the final key read discards it).
static int readtoken(std::string& token) {
  std::fflush(conOut);
  lineEnded = 0;
  continued = 0;
  token.clear();
  int c = conchar();
  while (c != EOF && isblankchar(c)) c = conchar();
  if (c == EOF) return 0;
  while (c != EOF && !isblankchar(c)) {
    token += static_cast<char>(c);
    c = conchar();
  }
  if (c != EOF) std::ungetc(c, conIn);  // no byte is held after a blank
  return 1;
}

// Reads the next token into token; readNotNumber (rest of the line discarded)
// when it holds a NUL byte, which would hide its tail from the parser.
static ReadResult readfield(std::string& token) {
  if (!readtoken(token)) return readEnd;
  if (std::strlen(token.c_str()) != token.size()) {
    discardline();
    return readNotNumber;
  }
  return readOk;
}

bool parseint(const char* text, int& value) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

bool parsereal(const char* text, double& value) {
  char* end = nullptr;
  // out of range is not refused here: overflow gives inf (refused by the
  // callers as not finite), underflow a tiny or zero value, as a formatted read
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0') return false;
  value = v + 0.0;  // -0 is the zero it stands for: it prints "0.00", never "-0.00"
  return true;
}

ReadResult readint(int& value) {
  std::string token;
  const ReadResult r = readfield(token);
  if (r != readOk) return r;
  if (!parseint(token.c_str(), value)) {
    discardline();
    return readNotNumber;
  }
  return readOk;
}

ReadResult readreal(double& value) {
  std::string token;
  const ReadResult r = readfield(token);
  if (r != readOk) return r;
  if (!parsereal(token.c_str(), value)) {
    discardline();
    return readNotNumber;
  }
  return readOk;
}

ReadResult readlinedecimals(double* values, int most, int& count) {
  std::fflush(conOut);
  lineEnded = 0;
  continued = 0;
  count = 0;
  int c = conchar();
  if (c == EOF) return readEnd;
  bool numbers = true, underflow = false;
  std::string field;  // however long: the line's own length is the only limit
  while (c != EOF && c != '\n') {
    if (c == ' ' || c == '\t') {
      c = conchar();
      continue;
    }
    // one field, to the next blank or the line's end; a CR just before the
    // line break belongs to the break
    field.clear();
    bool kept = true;  // no NUL byte in it
    while (c != EOF && c != '\n' && c != ' ' && c != '\t') {
      const int next = c == '\r' ? conchar() : 0;
      if (c == '\r' && (next == '\n' || next == EOF)) {
        c = next;
        break;
      }
      if (c != '\0')
        field += static_cast<char>(c);
      else
        kept = false;
      c = c == '\r' ? next : conchar();
    }
    if (field.empty() && kept) continue;  // only the CR of the line break was left
    if (!kept || !isdecimal(field.c_str()))
      numbers = false;
    else if (decimalunderflows(field.c_str()))
      underflow = true;
    else if (count < most)
      values[count] = std::strtod(field.c_str(), nullptr) + 0.0;  // -0 is the zero it stands for
    ++count;
  }
  return !numbers ? readNotNumber : underflow ? readUnderflow : readOk;
}

void discardline() {
  int c = conbyte();
  while (c != EOF && c != '\n') c = conbyte();
}

// One key from a terminal: typed-ahead input is dropped (the line that ended
// the fn answer included), then one read is made with only canonical mode and
// echo switched off. Its first byte is the key; the bytes that came with it
// (the rest of an arrow key's escape sequence or of a multi-byte character)
// and anything else pending are discarded without waiting, so that nothing of
// the key is left for the next answer. The old mode is restored straight after.
// Returns the first byte, or -1 if the terminal gave none.
static int readterminalkey(int fd) {
  dropinput();
  tcflush(fd, TCIFLUSH);
  if (tcgetattr(fd, &keySaved) != 0) return -1;
  keyRaw = keySaved;
  keyRaw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keyRaw.c_cc[VMIN] = 1;
  keyRaw.c_cc[VTIME] = 0;
  sigset_t held;
  holdkeysignals(held);
  keyFd = fd;
  tcsetattr(fd, TCSANOW, &keyRaw);
  releasekeysignals(held);
  unsigned char bytes[keyBytesMax];
  ssize_t got;
  do {
    got = read(fd, bytes, sizeof bytes);
  } while (got < 0 && errno == EINTR);
  holdkeysignals(held);
  tcflush(fd, TCIFLUSH);
  tcsetattr(fd, TCSANOW, &keySaved);
  keyFd = -1;
  releasekeysignals(held);
  return got >= 1 ? bytes[0] : -1;
}

// The echo of the key: a printable ASCII key after a space, Enter as a space
// and the line break, any other byte (Esc, the first byte of an escape
// sequence or of a multi-byte character) as the space alone.
static void echokey(int key) {
  if (key == '\n') {
    std::fprintf(conOut, " \n");
  } else if (key >= 0x20 && key < 0x7f) {
    std::fprintf(conOut, " %c", key);
  } else {
    std::fprintf(conOut, " ");
  }
  lineEnded = key == '\n';
}

int readkey() {
  std::fflush(conOut);
  const int fd = fileno(conIn);
  int key;
  if (keySource != nullptr) {
    dropinput();  // typed-ahead input is not the key
    key = keySource();
    if (key <= 0) return 0;
  } else if (fd >= 0 && isatty(fd)) {
    key = readterminalkey(fd);
    if (key < 0) return 0;
  } else {
    // the rest of the line of the last answer is not the key
    discardline();
    key = conbyte();
    if (key == EOF) return 0;
    if (key != '\n') discardline();
  }
  echokey(key);
  std::fflush(conOut);
  return key;
}

// Set by the first ending signal, so that a second one arriving before the
// process has ended does not end the line again.
static volatile sig_atomic_t ending = 0;

// A signal that ends the program: the terminal back in the mode it had before
// the key read, the console's last line ended, and the signal raised again
// with its default action, so that the process ends as that signal would have
// ended it (it is delivered as soon as the handler returns).
static void endonsignal(int sig) {
  if (!ending) {
    ending = 1;
    const int fd = keyFd;
    if (fd >= 0) tcsetattr(fd, TCSANOW, &keySaved);
    if (!lineEnded) {
      const ssize_t written = write(consoleFd, "\n", 1);
      (void)written;
    }
  }
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

// The stop key (Ctrl-Z): the terminal back in the mode it had before the key
// read, so that the shell and whatever runs while the program is stopped get
// their line mode and echo; then the program stops as the signal's default
// action does. Once it is continued the handler is put back; continuesignal
// takes single-key mode up again.
static void stoponsignal(int sig) {
  const int savedErrno = errno;
  const int fd = keyFd;
  if (fd >= 0) tcsetattr(fd, TCSANOW, &keySaved);
  struct sigaction dfl, mine;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, &mine);
  sigset_t stop, old;
  sigemptyset(&stop);
  sigaddset(&stop, sig);
  // the signal is held while its handler runs: let the raised one through
  pthread_sigmask(SIG_UNBLOCK, &stop, &old);
  raise(sig);
  // continued: a read waiting at a prompt shows it again
  continued = 1;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  sigaction(sig, &mine, nullptr);
  errno = savedErrno;
}

// The program continued (fg, bg or kill -CONT): if the key read is still
// waiting, single-key mode again, but only from the foreground, since a
// background process that sets the terminal's mode is stopped for it; the key
// read itself stops a background program until it is brought forward.
static void continueonsignal(int) {
  const int savedErrno = errno;
  const int fd = keyFd;
  if (fd >= 0 && tcgetpgrp(fd) == getpgrp()) tcsetattr(fd, TCSANOW, &keyRaw);
  errno = savedErrno;
}

void endconsoleline() {
  if (lineEnded) return;
  std::fputc('\n', conOut);
  std::fflush(conOut);
  lineEnded = 1;
}

static void endatexit() { endconsoleline(); }

void holdconsole() {
  consoleFd = fileno(conOut);
  std::atexit(endatexit);
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = endonsignal;
  sa.sa_flags = 0;
  sigemptyset(&sa.sa_mask);
  for (int sig : endingSignals) sigaddset(&sa.sa_mask, sig);
  for (int sig : endingSignals) {
    // a signal the program was started to ignore (nohup, a background job) stays ignored
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
  // Stop and continue: the ending signals held off meanwhile, and each other
  // too, so that a continue signal finds the stop handler done.
  struct sigaction stop;
  std::memset(&stop, 0, sizeof stop);
  stop.sa_handler = stoponsignal;
  stop.sa_mask = sa.sa_mask;
  sigaddset(&stop.sa_mask, SIGCONT);
  struct sigaction old;
  if (sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) sigaction(SIGTSTP, &stop, nullptr);
  struct sigaction cont = stop;
  cont.sa_handler = continueonsignal;
  sigaddset(&cont.sa_mask, SIGTSTP);
  sigaction(SIGCONT, &cont, nullptr);
}
