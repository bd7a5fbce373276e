// The token reader: whole tokens only, type-ahead, discarded lines, end of input,
// and the final key read from a pipe.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/conio.h"

namespace {

// A key read from a pipe after one answer, and the read after it.
struct KeyCase {
  const char* input;   // an answer, then what the key read meets
  int key;             // the byte returned, 0 at end of input
  const char* echo;    // what is printed
  const char* follow;  // what the next token read finds ("" = end of input)
};

// Points conIn at a script and conOut at a memory buffer for one test.
class Conio : public ::testing::Test {
 protected:
  void feed(const std::string& text) {
    script = text;
    in = script.empty() ? std::fopen("/dev/null", "r") : fmemopen(&script[0], script.size(), "r");
    conIn = in;
  }
  std::string output() {
    std::fflush(out);
    return std::string(buf, len);
  }
  // What the read under test left: the next integer follow (none: the end of
  // the input), then the input is closed for the next case.
  void expectFollows(const char* follow, const std::string& input) {
    int next = 0;
    if (*follow) {
      EXPECT_EQ(readint(next), readOk) << "'" << input << "'";
      EXPECT_EQ(next, std::atoi(follow)) << "'" << input << "'";
    } else {
      EXPECT_EQ(readint(next), readEnd) << "'" << input << "'";
    }
    std::fclose(in);
    in = nullptr;
  }
  // Reads the answer, the key and what follows, on fresh streams.
  void readKeyAfterAnAnswer(const KeyCase& c) {
    std::fclose(out);
    std::free(buf);
    buf = nullptr;
    out = open_memstream(&buf, &len);
    conOut = out;
    feed(c.input);
    int answer = 0;
    ASSERT_EQ(readint(answer), readOk);
    EXPECT_EQ(readkey(), c.key) << "'" << c.input << "'";
    EXPECT_EQ(output(), c.echo) << "'" << c.input << "'";
    expectFollows(c.follow, c.input);
  }
  void SetUp() override {
    out = open_memstream(&buf, &len);
    conOut = out;
  }
  void TearDown() override {
    conIn = stdin;
    conOut = stdout;
    if (in) std::fclose(in);
    std::fclose(out);
    std::free(buf);
  }
  std::string script;
  FILE* in = nullptr;
  FILE* out = nullptr;
  char* buf = nullptr;
  size_t len = 0;
};

struct IntCase {
  const char* input;
  ReadResult result;
  int value;  // when readOk
};

TEST_F(Conio, IntegerOnlyWhenTheWholeTokenParsesAndFits) {
  const IntCase cases[] = {
      {"42\n", readOk, 42},
      {"-3\n", readOk, -3},
      {"+7", readOk, 7},
      {"\n\n  \t 15\n", readOk, 15},  // empty lines and blanks are skipped
      {"2147483647", readOk, 2147483647},
      {"-2147483648", readOk, -2147483647 - 1},
      {"abc\n", readNotNumber, 0},
      {"1.5\n", readNotNumber, 0},
      {"2x\n", readNotNumber, 0},
      {"-\n", readNotNumber, 0},
      {"+", readNotNumber, 0},
      {"0x10", readNotNumber, 0},
      {"2147483648\n", readNotNumber, 0},
      {"-2147483649\n", readNotNumber, 0},
      {"99999999999999999999999\n", readNotNumber, 0},
      {"", readEnd, 0},
      {" \n\t\n", readEnd, 0},
  };
  for (const IntCase& c : cases) {
    feed(c.input);
    int v = -99;
    EXPECT_EQ(readint(v), c.result) << "'" << c.input << "'";
    if (c.result == readOk) {
      EXPECT_EQ(v, c.value) << "'" << c.input << "'";
    } else {
      EXPECT_EQ(v, -99) << "untouched for '" << c.input << "'";
    }
    std::fclose(in);
    in = nullptr;
  }
}

struct RealCase {
  const char* input;
  ReadResult result;
  double value;  // when readOk and finite
};

TEST_F(Conio, RealOnlyWhenTheWholeTokenParses) {
  const RealCase cases[] = {
      {"1.5\n", readOk, 1.5},
      {"-0.25", readOk, -0.25},
      {"1e-3\n", readOk, 0.001},
      {"3\n", readOk, 3.0},
      {".5\n", readOk, 0.5},
      {"2x\n", readNotNumber, 0},
      {"abc\n", readNotNumber, 0},
      {".\n", readNotNumber, 0},
      {"-\n", readNotNumber, 0},
      {"1e\n", readNotNumber, 0},
      {"1,5\n", readNotNumber, 0},
      {"", readEnd, 0},
      {"\n\n", readEnd, 0},
      {"-0\n", readOk, 0.0},  // the zero it stands for: no sign to print as "-0.00"
      {"-0.0e5\n", readOk, 0.0},
  };
  for (const RealCase& c : cases) {
    feed(c.input);
    double v = -99.0;
    EXPECT_EQ(readreal(v), c.result) << "'" << c.input << "'";
    if (c.result == readOk) {
      EXPECT_DOUBLE_EQ(v, c.value) << "'" << c.input << "'";
      EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << "'" << c.input << "'";
    }
    std::fclose(in);
    in = nullptr;
  }
}

// A formatted read accepts these; the reader passes them on so that the
// callers can refuse them like negative constants.
TEST_F(Conio, NotFiniteRealsAreReturnedAsSuch) {
  feed("nan inf -inf 1e999\n");
  double v = 0.0;
  ASSERT_EQ(readreal(v), readOk);
  EXPECT_TRUE(std::isnan(v));
  ASSERT_EQ(readreal(v), readOk);
  EXPECT_TRUE(std::isinf(v) && v > 0);
  ASSERT_EQ(readreal(v), readOk);
  EXPECT_TRUE(std::isinf(v) && v < 0);
  ASSERT_EQ(readreal(v), readOk);
  EXPECT_TRUE(std::isinf(v));
}

TEST_F(Conio, TokensLeftOnALineServeTheNextReads) {
  feed("1 1 2 2\n7");
  int I = 0;
  double a = 0, b = 0, fn = 0;
  int key = 0;
  ASSERT_EQ(readint(I), readOk);
  ASSERT_EQ(readreal(a), readOk);
  ASSERT_EQ(readreal(b), readOk);
  ASSERT_EQ(readreal(fn), readOk);
  EXPECT_EQ(I, 1);
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, 2.0);
  EXPECT_EQ(fn, 2.0);
  ASSERT_EQ(readint(key), readOk);
  EXPECT_EQ(key, 7);
  EXPECT_EQ(readint(key), readEnd);
}

// A Japanese input method's full-width digits, signs, point and ideographic
// space are the ASCII answer they stand for, in the token reads and the line
// read alike; a full-width character counts one byte of a token's length; other
// wide characters, and a full-width form's bytes cut short, are no number.
TEST_F(Conio, FullWidthDigitsSignsPointAndSpaceAreTheirAsciiForms) {
  const std::string wide = "\xef\xbc\x91\xef\xbc\x92\xef\xbc\x8e\xef\xbc\x95";  // １２．５
  const std::string space = "\xe3\x80\x80", minus = "\xef\xbc\x8d", plus = "\xef\xbc\x8b";
  const std::string minusSign = "\xe2\x88\x92";
  struct Case {
    std::string input;
    ReadResult result;
    double value;  // the first real read, when readOk
    const char* follow;  // the integer the next read finds, "" for the end
  } cases[] = {
      {wide + "\n7", readOk, 12.5, "7"},
      {space + minus + wide + space + "7", readOk, -12.5, "7"},
      {plus + "1e" + minus + "1 7", readOk, 0.1, "7"},
      {minusSign + "3" + space + "7", readOk, -3.0, "7"},
      {"1\xe3\x81\x82 5\n7", readNotNumber, 0, "7"},   // 1あ
      {"\xef\xbc\xa1 5\n7", readNotNumber, 0, "7"},    // Ａ: a full-width letter
      {"\xef\xbc 5\n7", readNotNumber, 0, "7"},         // a full-width digit cut short
      {"2\xe3\x80\n7", readNotNumber, 0, "7"},          // an ideographic space cut short at the line's end
  };
  for (const Case& c : cases) {
    feed(c.input);
    double v = -1;
    EXPECT_EQ(readreal(v), c.result) << "'" << c.input << "'";
    if (c.result == readOk) {
      EXPECT_EQ(v, c.value) << "'" << c.input << "'";
    }
    expectFollows(c.follow, c.input);
  }
  // the line read: "１　２　２" is three numbers; 200 full-width digits make a token of 200 bytes
  std::string digits200;
  for (int k = 0; k < 200; k++) digits200 += "\xef\xbc\x91";
  feed("\xef\xbc\x91" + space + "\xef\xbc\x92" + space + "\xef\xbc\x92\n" + digits200 + "\n");
  double v[3] = {0, 0, 0};
  int n = 0;
  ASSERT_EQ(readlinedecimals(v, 3, n), readOk);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[2], 2.0);
  ASSERT_EQ(readlinedecimals(v, 3, n), readOk);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(v[0], 1.1111111111111111e199);
}

// The rest of the line of a refused token is gone; the next line is read.
TEST_F(Conio, ANonNumberDiscardsTheRestOfItsLineOnly) {
  feed("abc 5 6\n  8\n");
  int v = 0;
  EXPECT_EQ(readint(v), readNotNumber);
  ASSERT_EQ(readint(v), readOk);
  EXPECT_EQ(v, 8);
}

TEST_F(Conio, ANonNumberEndingTheInputLeavesEndOfInput) {
  feed("5 abc");
  double v = 0;
  ASSERT_EQ(readreal(v), readOk);
  EXPECT_EQ(readreal(v), readNotNumber);
  EXPECT_EQ(readreal(v), readEnd);
}

TEST_F(Conio, NulBytesAndOverlongTokensAreNotNumbers) {
  feed(std::string("1\0002 3\n", 6) + std::string(10000, '7') + "\n4\n");
  int v = 0;
  EXPECT_EQ(readint(v), readNotNumber);
  EXPECT_EQ(readint(v), readNotNumber);  // no int holds it
  ASSERT_EQ(readint(v), readOk);
  EXPECT_EQ(v, 4);
}

// A token is read whole however long, as the line reader reads a field: a
// long way of writing a number is that number, one beyond the doubles inf.
TEST_F(Conio, LongTokensAreReadWhole) {
  feed("0.25" + std::string(1000, '0') + " " + std::string(400, '9') + " " + std::string(300, '0') + "7\n");
  double v = 0;
  ASSERT_EQ(readreal(v), readOk);
  EXPECT_EQ(v, 0.25);
  ASSERT_EQ(readreal(v), readOk);
  EXPECT_EQ(v, INFINITY);
  int n = 0;
  ASSERT_EQ(readint(n), readOk);
  EXPECT_EQ(n, 7);
}

TEST_F(Conio, ReadsNeverPrint) {
  feed("abc\n1\n");
  int v = 0;
  readint(v);
  readint(v);
  EXPECT_EQ(output(), "");
}

// From a pipe the key is the first byte after the line of the last answer.
TEST_F(Conio, KeyFromAPipeIsTheFirstByteOfTheNextLine) {
  const KeyCase cases[] = {
      {"1\nx\n9\n", 'x', " x", "9"},
      {"1\nxyz rest\n9\n", 'x', " x", "9"},  // the rest of the key's line goes too
      {"1  left over\nq\n9", 'q', " q", "9"},  // so does the rest of the answer's line
      {"1\n\n9\n", '\n', " \n", "9"},         // Enter alone is the key; nothing more is dropped
      {"1\n", 0, "", ""},                     // end of input: nothing printed
      {"1", 0, "", ""},
      {"1\nk", 'k', " k", ""},
  };
  for (const KeyCase& c : cases) readKeyAfterAnAnswer(c);
}

// Only a printable ASCII key is echoed; Esc, a control byte or the first byte
// of a multi-byte character shows as the space alone, and its line goes.
TEST_F(Conio, KeyFromAPipeIsEchoedOnlyWhenPrintable) {
  const KeyCase cases[] = {
      {"1\n\x1b\n9\n", 27, " ", "9"},
      {"1\n\x1b[A\n9\n", 27, " ", "9"},
      {"1\n\xe3\x81\x82\n9\n", 0xe3, " ", "9"},
      {"1\n\t\n9\n", '\t', " ", "9"},
      {"1\n\x7f\n9\n", 0x7f, " ", "9"},
      {"1\n \n9\n", ' ', "  ", "9"},
      {"1\n~\n9\n", '~', " ~", "9"},
  };
  for (const KeyCase& c : cases) readKeyAfterAnAnswer(c);
}

// A console that reads its keys itself (the web page's terminal): the key
// comes from the key source, never from conIn, and is echoed as a pipe's key
// is; a source that gives none is the end of input.
int givenKey = 0;
int givenKeySource() { return givenKey; }

TEST_F(Conio, KeyFromAKeySourceIsEchoedAsAPipesKey) {
  const struct {
    int key;
    const char* echo;
  } cases[] = {{'x', " x"}, {'\n', " \n"}, {27, " "}, {0xe3, " "}, {0, ""}};
  for (const auto& c : cases) {
    std::fclose(out);
    std::free(buf);
    buf = nullptr;
    out = open_memstream(&buf, &len);
    conOut = out;
    feed("1\nq\n");  // a pipe's key would be q
    int answer = 0;
    ASSERT_EQ(readint(answer), readOk);
    givenKey = c.key;
    keySource = givenKeySource;
    EXPECT_EQ(readkey(), c.key);
    keySource = nullptr;
    EXPECT_EQ(output(), c.echo) << c.key;
    std::fclose(in);
    in = nullptr;
  }
}

// The console's last line is ended once: after an Enter key's echo, or a
// second time, nothing more is written.
TEST_F(Conio, EndingTheConsoleLineWritesOneLineBreakAtMost) {
  feed("1\n");
  int answer = 0;
  ASSERT_EQ(readint(answer), readOk);  // a read opens the line again
  std::fputs("prompt", conOut);
  endconsoleline();
  endconsoleline();
  EXPECT_EQ(output(), "prompt\n");
}

// A line of the scenario step: the whole of it however long, its fields in
// the decimal grammar only and however long too, every field counted; a
// number other than 0 that a double holds only as 0 is refused.
TEST_F(Conio, ALineOfDecimalsIsReadWholeInTheDecimalGrammar) {
  const std::string blanks250(250, ' '), blanks300(300, ' '), long300(300, '1');
  struct Case {
    std::string input;
    ReadResult result;
    int count;
    double v0, v1;  // the first two values, when numbers
    const char* follow;  // the token the next read finds, "" for the end
  } cases[] = {
      {"0.01" + blanks250 + "15\n7", readOk, 2, 0.01, 15.0, "7"},
      {"0.01" + blanks300 + "25\n7", readOk, 2, 0.01, 25.0, "7"},
      {blanks300 + "1\t2 3 4 5\n7", readOk, 5, 1.0, 2.0, "7"},
      {"+1.5e-3 -0\r\n7", readOk, 2, 0.0015, 0.0, "7"},
      {".5 5. \r\n7", readOk, 2, 0.5, 5.0, "7"},
      {"1e999 2", readOk, 2, INFINITY, 2.0, ""},  // a number beyond the doubles: the caller refuses it
      {"\n7", readOk, 0, 0, 0, "7"},
      {"   \r\n7", readOk, 0, 0, 0, "7"},
      {"0x1 0\n7", readNotNumber, 2, 0, 0, "7"},
      {"nan 0\n7", readNotNumber, 2, 0, 0, "7"},
      {"0 inf\n7", readNotNumber, 2, 0, 0, "7"},
      {"1e 2\n7", readNotNumber, 2, 0, 0, "7"},
      {"1\r2 3\n7", readNotNumber, 2, 0, 0, "7"},  // a CR inside the line is no blank
      {std::string("1 2", 3) + std::string("\0", 1) + "5 3\n7", readNotNumber, 3, 0, 0, "7"},
      {"1 " + long300 + "\n7", readOk, 2, 1.0, std::strtod(long300.c_str(), nullptr), "7"},
      {"0.25" + std::string(400, '0') + " 1\n7", readOk, 2, 0.25, 1.0, "7"},
      {"1e-400 0\n7", readUnderflow, 2, 0, 0, "7"},
      {"0 -0.0001e-320\n7", readUnderflow, 2, 0, 0, "7"},
      {"0e-400 0.0e-999\n7", readOk, 2, 0.0, 0.0, "7"},  // zero itself, however written
      {"1e-400 x\n7", readNotNumber, 2, 0, 0, "7"},     // no number is the first verdict
  };
  for (const Case& c : cases) {
    feed(c.input);
    double v[2] = {-1, -1};
    int n = -1;
    EXPECT_EQ(readlinedecimals(v, 2, n), c.result) << "'" << c.input << "'";
    EXPECT_EQ(n, c.count) << "'" << c.input << "'";
    if (c.result == readOk && n >= 2) {
      EXPECT_EQ(v[0], c.v0) << "'" << c.input << "'";
      EXPECT_EQ(v[1], c.v1) << "'" << c.input << "'";
      EXPECT_FALSE(std::signbit(v[1])) << "'" << c.input << "'";
    }
    expectFollows(c.follow, c.input);
  }
  feed("");
  int n = -1;
  double v[2];
  EXPECT_EQ(readlinedecimals(v, 2, n), readEnd);
  std::fclose(in);
  in = nullptr;
}

// A stream whose reads a signal interrupts: every so many bytes the read
// fails with EINTR once, as a read of a terminal or a pipe does when the stop
// key's or the continue signal's handler runs.
struct Interrupted {
  std::string text;
  size_t at = 0;
  bool interruptNext = true;
  int interrupts = 0;
};

ssize_t interruptedread(void* cookie, char* buf, size_t size) {
  Interrupted& s = *static_cast<Interrupted*>(cookie);
  if (s.interruptNext && s.at < s.text.size()) {
    s.interruptNext = false;
    ++s.interrupts;
    errno = EINTR;
    return -1;
  }
  s.interruptNext = true;
  if (s.at >= s.text.size()) return 0;
  buf[0] = s.text[s.at++];  // one byte at a time: an interruption inside every answer
  (void)size;
  return 1;
}

// Every read, interrupted before each byte, still reads what was typed, with
// nothing lost or doubled: an interrupted read is no end of input.
TEST_F(Conio, AReadASignalInterruptsIsMadeAgainKeepingWhatWasRead) {
  Interrupted s;
  s.text = "12 3.5\n-0.25 40\n  x\n\nk\n99\n";
  cookie_io_functions_t io{};
  io.read = interruptedread;
  FILE* f = fopencookie(&s, "r", io);
  ASSERT_NE(f, nullptr);
  setvbuf(f, nullptr, _IONBF, 0);
  conIn = f;
  int i = 0;
  double x = 0;
  ASSERT_EQ(readint(i), readOk);
  EXPECT_EQ(i, 12);
  ASSERT_EQ(readreal(x), readOk);
  EXPECT_EQ(x, 3.5);
  discardline();
  double v[2];
  int n = 0;
  ASSERT_EQ(readlinedecimals(v, 2, n), readOk);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(v[0], -0.25);
  EXPECT_EQ(v[1], 40.0);
  ASSERT_EQ(readint(i), readNotNumber);  // "x", its line discarded
  EXPECT_EQ(readkey(), 'k');  // from a pipe: the line after the last answer's
  ASSERT_EQ(readint(i), readOk);
  EXPECT_EQ(i, 99);
  EXPECT_EQ(readint(i), readEnd);
  EXPECT_GT(s.interrupts, 20);
  std::fclose(f);
  conIn = stdin;
}

}  // namespace
