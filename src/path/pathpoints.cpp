// The points file: a strict reader of x,y lines in metres, and the messages
// that name the file and the line of whatever it refuses. The file is outside
// input: every line goes through a fixed buffer that is never overrun, and a
// field is a number only when the whole of it is a decimal number.
#include "path/pathpoints.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/catalogue.h"
#include "base/decimal.h"

PathPoints pathPoints;

namespace {

bool isblankchar(char c) { return c == ' ' || c == '\t'; }

// whether s names a value that is no finite number: [+-] nan, inf or infinity, any case.
bool isnonfiniteword(const char* s) {
  const char* p = (*s == '+' || *s == '-') ? s + 1 : s;
  static const char* const words[] = {"nan", "inf", "infinity"};
  for (const char* w : words) {
    size_t i = 0;
    while (w[i] != '\0' && (p[i] | 0x20) == w[i]) ++i;
    if (w[i] == '\0' && p[i] == '\0') return true;
  }
  return false;
}

// One line of the file, its line break (LF or CRLF) removed.
enum LineRead { lineOk, lineLong, lineEnd, lineError };

// The UTF-8 byte-order mark some editors put before a file's first line.
constexpr char byteOrderMark[] = "\xEF\xBB\xBF";

// reads the next line of f into buf (pointsLineMax characters at most). A
// longer line is refused as soon as its first character past the limit
// arrives (lineLong), its rest never read: a file of no line breaks (a
// device of endless zeros, a huge sparse file) costs no more than one line.
// A NUL byte is kept as '?' so that it can never end a field early. On the
// first line (first) a leading byte-order mark is no part of the line.
LineRead readline(FILE* f, char buf[pointsLineMax + 2], bool first) {
  int len = 0;
  int c = std::getc(f);
  if (c == EOF) return std::ferror(f) ? lineError : lineEnd;
  for (; c != EOF && c != '\n'; c = std::getc(f)) {
    // pointsLineMax characters and a CR may stand before the line break, nothing more
    if (len == pointsLineMax + 1) return lineLong;
    buf[len++] = c == '\0' ? '?' : static_cast<char>(c);
    if (first && len == 3 && std::memcmp(buf, byteOrderMark, 3) == 0) len = 0;
    if (len == pointsLineMax + 1 && c != '\r') return lineLong;
  }
  if (c == EOF && std::ferror(f)) return lineError;
  if (len > 0 && buf[len - 1] == '\r') --len;  // CRLF
  buf[len] = '\0';
  return lineOk;
}

// cuts the blanks around s in place and returns its first non-blank character.
char* trimmed(char* s) {
  while (isblankchar(*s)) ++s;
  size_t n = std::strlen(s);
  while (n > 0 && isblankchar(s[n - 1])) s[--n] = '\0';
  return s;
}

// keeps field f in v for the message, unprintable bytes as '?', cut to fit.
void keepfield(PointsVerdict& v, const char* f) {
  size_t i = 0;
  for (; f[i] != '\0' && i + 1 < sizeof v.field; ++i) {
    const unsigned char c = static_cast<unsigned char>(f[i]);
    v.field[i] = (c < 0x20 || c == 0x7f) ? '?' : f[i];
  }
  v.field[i] = '\0';
}

// The verdict on one field: a finite decimal number into value, or why not.
PointsProblem parsecoordinate(const char* f, double& value) {
  if (isnonfiniteword(f)) return pointsNotFinite;
  if (!isdecimal(f)) return pointsNotNumber;
  value = std::strtod(f, nullptr);
  return std::isfinite(value) ? pointsOk : pointsNotFinite;
}

PointsVerdict refused(PathPoints& p, PointsProblem why, long long line) {
  p.n = 0;
  PointsVerdict v{};
  v.problem = why;
  v.line = line;
  return v;
}

}  // namespace

PointsVerdict readpoints(const char* file, PathPoints& p) {
  if (file[0] == '\0') {
    std::snprintf(p.name, sizeof p.name, "%s", file);
    return refused(p, pointsNoName, 0);
  }
  FILE* f = std::fopen(file, "rb");
  if (!f) {
    PointsVerdict v = refused(p, pointsUnreadable, 0);
    v.err = errno;
    std::snprintf(p.name, sizeof p.name, "%s", file);
    return v;
  }
  const PointsVerdict v = readpointsfrom(f, file, p);
  std::fclose(f);
  return v;
}

PointsVerdict readpointsfrom(FILE* f, const char* name, PathPoints& p) {
  p.n = 0;
  std::snprintf(p.name, sizeof p.name, "%s", name);
  char buf[pointsLineMax + 2];
  long long line = 0;  // a file may hold more lines than an int counts
  int n = 0;
  bool dataSeen = false;  // a data line or the header has been read
  PointsVerdict v{};
  v.problem = pointsOk;
  for (;;) {
    const LineRead r = readline(f, buf, line == 0);
    if (r == lineEnd) break;
    ++line;
    if (r == lineError) {
      v = refused(p, pointsUnreadable, line);
      v.err = errno;
      break;
    }
    if (r == lineLong) {
      v = refused(p, pointsLineTooLong, line);
      break;
    }
    char* s = trimmed(buf);
    if (*s == '\0' || *s == '#') continue;
    // the fields between the commas
    char* fields[3];
    int count = 0;
    for (char* q = s;;) {
      char* comma = std::strchr(q, ',');
      if (comma) *comma = '\0';
      if (count < 3) fields[count] = trimmed(q);
      ++count;
      if (!comma) break;
      q = comma + 1;
    }
    if (count != 2) {
      v = refused(p, pointsFieldCount, line);
      v.count = count;
      break;
    }
    double xy[2];
    PointsProblem got[2];
    for (int j = 0; j < 2; ++j) got[j] = parsecoordinate(fields[j], xy[j]);
    // a first line of no numbers at all is the header
    const bool header = !dataSeen && got[0] == pointsNotNumber && got[1] == pointsNotNumber;
    dataSeen = true;
    if (header) continue;
    const int bad = got[0] != pointsOk ? 0 : (got[1] != pointsOk ? 1 : -1);
    if (bad >= 0) {
      v = refused(p, got[bad], line);
      keepfield(v, fields[bad]);
      break;
    }
    if (n >= maxPathPoints) {
      v = refused(p, pointsTooMany, line);
      break;
    }
    if (n > 0 && !(xy[0] > p.x[n - 1])) {
      v = refused(p, pointsNotIncreasing, line);
      v.x = xy[0];
      v.xPrev = p.x[n - 1];
      break;
    }
    p.x[n] = xy[0];
    p.y[n] = xy[1];
    p.m[n] = 0.0;
    ++n;
  }
  if (v.problem != pointsOk) return v;
  if (n < minPathPoints) {
    v = refused(p, pointsTooFew, line > 0 ? line : 1);  // an empty file: its first line
    v.count = n;
    return v;
  }
  p.n = n;
  return v;
}

void saypointsproblem(FILE* out, const char* file, const PointsVerdict& v) {
  switch (v.problem) {
    case pointsOk: return;
    case pointsNoName: say(out, txPointsNoName); return;
    case pointsUnreadable:
      if (v.line == 0) say(out, txPointsUnreadable, file, std::strerror(v.err));
      else say(out, txPointsReadError, file, v.line, std::strerror(v.err));
      return;
    case pointsTooFew: say(out, txPointsTooFew, file, v.line, v.count, minPathPoints); return;
    case pointsTooMany: say(out, txPointsTooMany, file, v.line, maxPathPoints); return;
    case pointsNotIncreasing: {
      // + 0.0: a -0 read from the file is the zero it stands for; the values
      // with every digit they need, so that 1.0000001 after 1 is not "x=1"
      char x[shortestMax], xPrev[shortestMax];
      say(out, txPointsNotIncreasing, file, v.line, shortestdecimal(v.x + 0.0, x),
          shortestdecimal(v.xPrev + 0.0, xPrev));
      return;
    }
    case pointsNotNumber: say(out, txPointsNotNumber, file, v.line, v.field); return;
    case pointsNotFinite: say(out, txPointsNotFinite, file, v.line, v.field); return;
    case pointsFieldCount: say(out, txPointsFieldCount, file, v.line, v.count); return;
    case pointsLineTooLong: say(out, txPointsLineTooLong, file, v.line, pointsLineMax); return;
  }
}

int loadpoints(const char* file, FILE* out) {
  const PointsVerdict v = readpoints(file, pathPoints);
  if (v.problem == pointsOk) return 1;
  saypointsproblem(out, file, v);
  return 0;
}

bool pointsloaded() { return pathPoints.n >= minPathPoints; }

void clearpoints() { pathPoints.n = 0; }
