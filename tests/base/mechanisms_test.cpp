// The mechanism table: every row's texts are sound translations that name the
// row's own mechanism, and the texts composed from the table list every
// mechanism exactly as the program has always printed them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/catalogue.h"
#include "base/mechanisms.h"
#include "textcheck.h"

namespace {

bool contains(const char* text, const std::string& part) { return std::string(text).find(part) != std::string::npos; }

// A row copied from its neighbour and not fully edited shows here: each of its
// texts must carry its own number and name.
TEST(MechanismTable, EveryRowsTextsAreSoundAndNameItsOwnMechanism) {
  for (int a = 0; a < NAGV; a++) {
    const MechanismTexts& row = mechanismTable[a];
    const std::string n = std::to_string(a + 1), name = row.name, where = "row of " + name;
    EXPECT_EQ(&mechanismrow(a + 1), &row) << where;
    EXPECT_EQ(mechanismof(a + 1), row.mech) << where;
    expectsoundpair(where + " type line", row.typeLine);
    expectsoundpair(where + " gains line", row.gainsLine);
    for (const char* t : {row.typeLine.ja, row.typeLine.en}) EXPECT_TRUE(contains(t, n + ":" + name)) << t;
    for (const char* t : {row.gainsLine.ja, row.gainsLine.en}) EXPECT_TRUE(contains(t, " " + name)) << t;
    EXPECT_STREQ(row.legend, ("(1-" + n + ") " + name + " AGV").c_str());
    EXPECT_EQ(std::string(row.caption).rfind(name + " (", 0), 0u) << row.caption;
    for (const char* g : row.gainNames) {
      ASSERT_NE(g, nullptr) << where;
      EXPECT_EQ(std::string(g).back(), n.back()) << where << ": " << g;
    }
    for (int b = 0; b < a; b++) EXPECT_STRNE(mechanismTable[b].name, row.name);
  }
}

// Byte for byte the texts printed before they were composed from the table.
TEST(MechanismTable, ComposedTextsListTheMechanismsAsBefore) {
  struct Case {
    TextId id;
    const char* ja;
    const char* en;
  };
  const Case cases[] = {
      {txTitleMechanisms, "\n・(1)2DW1C, (2)1FDW1FS, (3)1RDW1FS AGV機構",
       "\n- (1)2DW1C, (2)1FDW1FS, (3)1RDW1FS AGV mechanisms"},
      {txTitleChoice, "\n\n(1) AGV機構(1:2DW1C, 2:1FDW1FS, 3:1RDW1FS)の選択は描画画面で",
       "\n\n(1) the AGV mechanism (1:2DW1C, 2:1FDW1FS, 3:1RDW1FS) is chosen in the drawing window"},
      {txHelpKey1, "\n(1-1) '1' '2' '3' : AGVのタイプ選択，そのまま描画画面で",
       "\n(1-1) '1' '2' '3' : choice of the AGV type, staying in the drawing window"},
      {txWindowTitle,
       "1,2,3:機構選択, c:経路変更，f:系のfn変更，P,d,D:経路既知･未知･未知推定，W,w:画面拡大縮小，"
       "x,X,y,Y:画面移動，0:初期へ，s:継続",
       "1,2,3:mechanism, c:path change, f:fn change, P,d,D:path known/unknown/unknown estimated, "
       "W,w:zoom in/out, x,X,y,Y:move view, 0:to start, s:continue"},
      {txReportAgv2, "\n(1-1) 2:1FDW1FSタイプ", "\n(1-1) 2:1FDW1FS type"},
      {txReportGains1, "\n 2DW1C機構    位置角度のFBゲイン    Kd=%6.3f   Kth=%6.3f  KI1=%6.3f",
       "\n 2DW1C mechanism    FB gains of position, angle    Kd=%6.3f   Kth=%6.3f  KI1=%6.3f"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(textin(c.id, langJa), c.ja) << c.id;
    EXPECT_STREQ(textin(c.id, langEn), c.en) << c.id;
  }
}

TEST(MechanismTable, ComposedListsTakeEachFormAndStopAtTheirCapacity) {
  struct Case {
    ListForm form;
    const char* list;
  };
  const Case cases[] = {
      {numberedNames, "(1)2DW1C, (2)1FDW1FS, (3)1RDW1FS"}, {keyedNames, "1:2DW1C, 2:1FDW1FS, 3:1RDW1FS"},
      {quotedKeys, "'1' '2' '3'"}, {keysByComma, "1,2,3"},
      {keysBySpace, "1 2 3"},      {namesOnly, "2DW1C, 1FDW1FS, 1RDW1FS"},
  };
  for (const Case& c : cases) {
    const ComposedText t = composelist("<", c.form, ">");
    EXPECT_TRUE(t.complete) << c.list;
    EXPECT_EQ(std::string(t.s), std::string("<") + c.list + ">");
    EXPECT_EQ(t.length, static_cast<int>(std::strlen(t.s))) << c.list;
  }
  // A head that fills the text: the list is cut off, the text still ended.
  const std::string longHead(composedMax - 3, 'x');
  const ComposedText cut = composelist(longHead.c_str(), keysBySpace, "");
  EXPECT_FALSE(cut.complete);
  EXPECT_EQ(cut.length, composedMax - 1);
  EXPECT_EQ(std::string(cut.s), longHead + "1 ");
}

}  // namespace
