// The family table's compile-time check of its texts, and the lookup by number.
#include "path/families.h"

#include <cstdio>
#include <cstring>

#include "path/pathpoints.h"

// A text pair is sound when both texts are there and not empty (or both
// absent, for the rose's second report line) and the English has the
// Japanese printf conversions.
static constexpr bool soundtexts(const Bilingual& b, bool optional) {
  if (b.ja == nullptr || b.en == nullptr) return optional && b.ja == nullptr && b.en == nullptr;
  return b.ja[0] != '\0' && b.en[0] != '\0' && sameconversions(b.ja, b.en);
}

static constexpr bool soundfamily(const PathFamily& f) {
  const FamilyTexts& t = f.texts;
  return soundtexts(t.menu, false) && soundtexts(t.prompt, false) && soundtexts(t.oldPath, false) &&
         soundtexts(t.cpLine, false) && soundtexts(t.cpLineAlt, true);
}

static constexpr bool familytextsok() {
  for (const PathFamily& f : pathFamilies)
    if (!soundfamily(f)) return false;
  return soundfamily(pointsFamily);
}
static_assert(familytextsok(), "every family text needs its English, with the same printf conversions");

const PathFamily* pathfamily(int I) {
  for (const PathFamily& f : pathFamilies)
    if (f.I == I) return &f;
  if (I == pointsFamilyI && pointsloaded()) return &pointsFamily;
  return nullptr;
}

int shownfamilies(const PathFamily* rows[maxShownFamilies]) {
  int n = 0;
  bool pointsDue = pointsloaded();
  for (const PathFamily& f : pathFamilies) {
    if (pointsDue && f.I > pointsFamilyI) {
      rows[n++] = &pointsFamily;
      pointsDue = false;
    }
    rows[n++] = &f;
  }
  if (pointsDue) rows[n++] = &pointsFamily;
  return n;
}

void japanesefamilyname(const PathFamily& f, char* buf, int size) {
  const char* s = std::strstr(f.texts.menu.ja, ": ");
  s = s ? s + 2 : f.texts.menu.ja;
  while (*s == ' ') ++s;
  std::snprintf(buf, size, "%.*s", static_cast<int>(std::strcspn(s, " ")), s);
}
