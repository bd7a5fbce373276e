// The family table's compile-time check of its texts, and the lookup by number.
#include "path/families.h"

// A text pair is sound when both texts are there and not empty (or both
// absent, for the rose's second report line) and the English has the
// Japanese printf conversions.
static constexpr bool soundtexts(const Bilingual& b, bool optional) {
  if (b.ja == nullptr || b.en == nullptr) return optional && b.ja == nullptr && b.en == nullptr;
  return b.ja[0] != '\0' && b.en[0] != '\0' && sameconversions(b.ja, b.en);
}

static constexpr bool familytextsok() {
  for (const PathFamily& f : pathFamilies) {
    const FamilyTexts& t = f.texts;
    if (!soundtexts(t.menu, false) || !soundtexts(t.prompt, false) || !soundtexts(t.oldPath, false) ||
        !soundtexts(t.cpLine, false) || !soundtexts(t.cpLineAlt, true))
      return false;
  }
  return true;
}
static_assert(familytextsok(), "every family text needs its English, with the same printf conversions");

const PathFamily* pathfamily(int I) {
  for (const PathFamily& f : pathFamilies)
    if (f.I == I) return &f;
  return nullptr;
}
