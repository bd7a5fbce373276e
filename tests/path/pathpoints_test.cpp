// The points file as outside input: what it accepts (a header, comments,
// blank lines, CRLF, blanks around a field), what it refuses, and that every
// refusal names the file and the line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "base/catalogue.h"
#include "path/families.h"
#include "path/pathpoints.h"

namespace {

class PointsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    language = langEn;
    clearpoints();
  }
  void TearDown() override {
    language = langJa;
    clearpoints();
    std::remove(file.c_str());
  }
  // writes content to the test's own file and reads it into pathPoints
  PointsVerdict read(const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
    return readpoints(file.c_str(), pathPoints);
  }
  // the message of a refused file, as loadpoints prints it
  std::string message(const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
    return loaded(file);
  }
  static std::string loaded(const std::string& name) {
    char* buf = nullptr;
    size_t len = 0;
    FILE* out = open_memstream(&buf, &len);
    const int ok = loadpoints(name.c_str(), out);
    std::fclose(out);
    std::string s(buf, len);
    std::free(buf);
    return ok ? "loaded" : s;
  }
  const std::string file = testing::TempDir() + "points_" + std::to_string(getpid()) + ".csv";
};

// n lines "i,0" from 0 up.
std::string ramp(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += std::to_string(i) + ",0\n";
  return s;
}

TEST_F(PointsFile, AHeaderCommentsBlankLinesCrlfAndBlanksAroundFieldsAreAccepted) {
  const PointsVerdict v = read("# a lane\r\nx [m], y [m]\r\n\r\n  0 , 0\r\n   \r\n# more\r\n1.5,-2e-1\r\n+3,.5");
  ASSERT_EQ(v.problem, pointsOk);
  ASSERT_EQ(pathPoints.n, 3);
  const double x[] = {0.0, 1.5, 3.0}, y[] = {0.0, -0.2, 0.5};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pathPoints.x[i], x[i]) << i;
    EXPECT_EQ(pathPoints.y[i], y[i]) << i;
  }
  EXPECT_EQ(std::string(pathPoints.name), file);
  EXPECT_TRUE(pointsloaded());
  EXPECT_EQ(pathfamily(pointsFamilyI), &pointsFamily);
}

TEST_F(PointsFile, TheMostPointsAreAcceptedAndOneMoreIsRefused) {
  EXPECT_EQ(read(ramp(maxPathPoints)).problem, pointsOk);
  EXPECT_EQ(pathPoints.n, maxPathPoints);
  EXPECT_EQ(message(ramp(maxPathPoints + 1)), file + ":1001: more than 1000 points\n");
  EXPECT_FALSE(pointsloaded());
}

// Each refused file, with its message: the file, the line, what is wrong.
TEST_F(PointsFile, EveryRefusalNamesTheFileAndTheLine) {
  struct Case {
    const char* content;
    const char* message;  // after the file's name
  };
  const std::string longLine = "0," + std::string(pointsLineMax, '0') + "\n";
  const std::string longCrlf = "0," + std::string(pointsLineMax - 2, '0') + "\r\r\n";  // 201 before CRLF
  const Case cases[] = {
      {"", ":1: only 0 points by the end of the file; at least 3 are needed\n"},
      {"x,y\n# none\n", ":2: only 0 points by the end of the file; at least 3 are needed\n"},
      {"0,0\n1,1\n", ":2: only 2 points by the end of the file; at least 3 are needed\n"},
      {"0,0\n1,1\n1,2\n", ":3: x=1 is not greater than the previous point's x=1; x must increase strictly\n"},
      {"0,0\n2,1\n1.5,0\n", ":3: x=1.5 is not greater than the previous point's x=2; x must increase strictly\n"},
      {"0,0\n1,1\n0.99999999,0\n",
       ":3: x=0.99999999 is not greater than the previous point's x=1; x must increase strictly\n"},
      {"0,0\n1,abc\n2,2\n", ":2: \"abc\" is not a decimal number\n"},
      {"0,0\n1.5m,1\n", ":2: \"1.5m\" is not a decimal number\n"},        // trailing junk
      {"0,0\n0x10,1\n", ":2: \"0x10\" is not a decimal number\n"},        // hexadecimal
      {"0,0\n1.2.3,1\n", ":2: \"1.2.3\" is not a decimal number\n"},
      {"0,0\n1,\n", ":2: \"\" is not a decimal number\n"},
      {"0,0\n1,2 # note\n", ":2: \"2 # note\" is not a decimal number\n"},
      {"0,0\nx,y\n", ":2: \"x\" is not a decimal number\n"},            // a header only first
      {"0,0\n1,\x1b[2J\n", ":2: \"?[2J\" is not a decimal number\n"},    // no escape reaches the terminal
      {"0,0\n1,nan\n", ":2: \"nan\" is not a finite number\n"},
      {"0,0\n-Inf,1\n", ":2: \"-Inf\" is not a finite number\n"},
      {"0,0\r\n1,1e999\r\n", ":2: \"1e999\" is not a finite number\n"},
      {"0,0\n1,1,1\n", ":2: a line holds two fields, x,y, not 3\n"},
      {"0,0\n1,1,\n", ":2: a line holds two fields, x,y, not 3\n"},
      {"0 0\n", ":1: a line holds two fields, x,y, not 1\n"},
      {"x,y,z\n", ":1: a line holds two fields, x,y, not 3\n"},
      {longLine.c_str(), ":1: line too long (at most 200 characters)\n"},
      {longCrlf.c_str(), ":1: line too long (at most 200 characters)\n"},
      {"0,0\n-0,1\n", ":2: x=0 is not greater than the previous point's x=0; x must increase strictly\n"},
      {"0,0\n\xEF\xBB\xBF" "1,1\n", ":2: \"\xEF\xBB\xBF" "1\" is not a decimal number\n"},  // a mark inside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(message(c.content), file + c.message) << "'" << c.content << "'";
    EXPECT_FALSE(pointsloaded()) << "'" << c.content << "'";
  }
}

// The longest lines, LF or CRLF, and a byte-order mark before the first line
// (with or without a header) are accepted as the points they hold.
TEST_F(PointsFile, TheLongestLinesAndALeadingByteOrderMarkAreAccepted) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string longest = "0," + std::string(pointsLineMax - 3, '0') + "1";  // 200 characters
  const struct Case {
    std::string content;
    double y0;
  } cases[] = {
      {longest + "\n1,1\n2,2\n", 1.0},
      {longest + "\r\n1,1\r\n2,2", 1.0},
      {bom + "0,0.5\n1,1\n2,2\n", 0.5},
      {bom + "x,y\n0,0.25\n1,1\n2,2\n", 0.25},
      {bom + longest + "\n1,1\n2,2\n", 1.0},  // the mark is no part of the line's length
  };
  for (const Case& c : cases) {
    const PointsVerdict v = read(c.content);
    EXPECT_EQ(v.problem, pointsOk) << c.content.substr(0, 8);
    EXPECT_EQ(pathPoints.n, 3) << c.content.substr(0, 8);
    EXPECT_EQ(pathPoints.y[0], c.y0) << c.content.substr(0, 8);
  }
}

// A stream of bytes without end: a line past the limit is refused at once,
// having read no more than the limit and what the stream buffers.
struct Endless {
  const char* prefix;  // bytes before the endless run
  char fill;           // the byte repeated for ever
  size_t given;        // bytes handed to the reader so far
};

ssize_t endlessread(void* cookie, char* buf, size_t size) {
  Endless& e = *static_cast<Endless*>(cookie);
  const size_t p = std::strlen(e.prefix);
  for (size_t i = 0; i < size; ++i, ++e.given) buf[i] = e.given < p ? e.prefix[e.given] : e.fill;
  return static_cast<ssize_t>(size);
}

TEST_F(PointsFile, ALineWithoutEndIsRefusedWithoutReadingOn) {
  const struct Case {
    const char* what;
    const char* prefix;
    char fill;
    long long line;
  } cases[] = {
      {"zeros, as a device of zeros gives", "", '\0', 1},
      {"digits after two points", "0,0\n1,1\n2,", '7', 3},
      {"blanks", "x,y\n", ' ', 2},
      {"carriage returns", "", '\r', 1},
  };
  for (const Case& c : cases) {
    Endless e{c.prefix, c.fill, 0};
    cookie_io_functions_t io{};
    io.read = endlessread;
    FILE* f = fopencookie(&e, "r", io);
    ASSERT_NE(f, nullptr);
    const PointsVerdict v = readpointsfrom(f, "endless", pathPoints);
    std::fclose(f);
    EXPECT_EQ(v.problem, pointsLineTooLong) << c.what;
    EXPECT_EQ(v.line, c.line) << c.what;
    EXPECT_LT(e.given, 65536u) << c.what << ": it read on";
    EXPECT_FALSE(pointsloaded()) << c.what;
  }
}

// A line number beyond an int's range is printed whole, and an empty name is said to be one.
TEST_F(PointsFile, HugeLineNumbersAndAnEmptyNameAreReportedAsTheyAre) {
  PointsVerdict v{};
  v.problem = pointsLineTooLong;
  v.line = 3000000000LL;
  char* buf = nullptr;
  size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  saypointsproblem(out, "big.csv", v);
  std::fclose(out);
  EXPECT_EQ(std::string(buf, len), "big.csv:3000000000: line too long (at most 200 characters)\n");
  std::free(buf);
  EXPECT_EQ(loaded(""), "the points file's name is empty\n");
}

TEST_F(PointsFile, AFileThatCannotBeReadIsRefusedWithTheReason) {
  const std::string missing = testing::TempDir() + "no_such_points.csv";
  EXPECT_EQ(loaded(missing), missing + ": cannot read the points file (No such file or directory)\n");
  const std::string dir = testing::TempDir();
  EXPECT_EQ(loaded(dir), dir + ":1: error while reading (Is a directory)\n");
}

// Without a file the points family is offered nowhere: the menu lists the
// table's rows; with one it stands after the Cartesian curves.
TEST_F(PointsFile, ThePointsFamilyIsShownOnlyWithAFileLoaded) {
  const PathFamily* rows[maxShownFamilies];
  ASSERT_EQ(shownfamilies(rows), NFAMILY);
  for (int i = 0; i < NFAMILY; ++i) EXPECT_EQ(rows[i], &pathFamilies[i]);
  EXPECT_EQ(pathfamily(pointsFamilyI), nullptr);
  ASSERT_EQ(read(ramp(3)).problem, pointsOk);
  ASSERT_EQ(shownfamilies(rows), NFAMILY + 1);
  const int order[] = {1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16};
  for (int i = 0; i <= NFAMILY; ++i) EXPECT_EQ(rows[i]->I, order[i]) << i;
}

}  // namespace
