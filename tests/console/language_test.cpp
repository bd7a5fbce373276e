// Whole dialogue passes in each language, compared with transcripts put
// together from the catalogue's texts: a first pass, a refused path, a path
// that overflows the store, a path too sharp for the step, a run that never
// reaches the end of a short path, and the end of input.
#include <gtest/gtest.h>

#include "scripted.h"

#include <cstdio>
#include <string>

#include "base/catalogue.h"
#include "console/conio.h"
#include "app/session.h"
#include "control/gains.h"
#include "path/families.h"
#include "app/startup.h"

namespace {

constexpr double pi = 3.14159265358979;

// The transcript pieces of one language.
class Transcript {
 public:
  explicit Transcript(Language lang) : lang_(lang) {}

  std::string t(TextId id) const { return textin(id, lang_); }
  template <typename... Values>
  std::string f(TextId id, Values... values) const {
    return format(textin(id, lang_), values...);
  }
  std::string of(const Bilingual& b) const { return lang_ == langEn ? b.en : b.ja; }
  template <typename... Values>
  std::string fof(const Bilingual& b, Values... values) const {
    return format(lang_ == langEn ? b.en : b.ja, values...);
  }

  std::string title(int agv) const {
    return t(txTitle) + t(txTitleMechanisms) + t(txTitleSchemes) + t(txTitleCombination) + t(txTitleChoice) +
           f(txFirstMechanism, agv);
  }
  std::string menu() const {
    std::string s = t(txMenuHeading) + t(txMenuPositive);
    for (const PathFamily& fam : pathFamilies) s += of(fam.texts.menu);
    return s + t(txMenuInput);
  }
  std::string prompt(int I) const { return of(pathfamily(I)->texts.prompt); }
  std::string schemeNote(char c) const { return t(txSchemeNote) + t(txSchemeNoteWindow) + f(txFirstScheme, c); }
  std::string fn(double value) const { return t(txFnPrompt) + f(txFnEcho, value); }
  // the settings report of AGV 1 under scheme 'P' with fn = 1 Hz, then the dialogue's "\n"
  std::string report(const std::string& pathLines) const {
    return t(txReportHeading) + t(txReportAgv1) + f(txReportVmax, 2.0) + f(txReportRa, 1.0) + t(txReportControl) +
           t(txReportSchemeP) + f(txReportLoop, 1.0, 1.0) +
           f(txReportGains1, 29.608813203268074, 14.137166941154069, 2.0943951023931953) +
           f(txReportGains2, 248.05021344239853, 118.43525281307231, 18.84955592153876) +
           f(txReportGains3, 248.05021344239853, 118.43525281307231, 18.84955592153876) + t(txReportCp) + pathLines +
           "\n/***********************************************************************/\n" + "\n";
  }
  std::string cosineDefaults() const {
    return fof(pathfamily(1)->texts.cpLine, 1.0, 2.0, 2.0) + f(txReportLength, 9.21964) + f(txReportXf, 4.0);
  }
  std::string unitCircle() const {
    return fof(pathfamily(15)->texts.cpLine, 1.0, 1.0) + f(txReportLength, 2 * pi) + f(txReportThetaf, 360.0);
  }
  std::string computed() const {
    return t(txComputing) + f(txProgress, 1, 2) + f(txProgress, 2, 3) + t(txFinished) + t(txHelpRed) +
           t(txHelpGreen) + t(txHelpBlue) + t(txHelpKeysChange) + t(txHelpKeys) + t(txHelpKey1) + t(txHelpKeyc) +
           t(txHelpKeyP) + t(txHelpKeyf) + t(txHelpDrawing) + t(txHelpKeys_s) + t(txHelpKey0) + t(txHelpKeyx) +
           t(txHelpKeyw) + t(txHelpEsc) + t(txAnyKey);
  }
  std::string head() const { return title(1) + t(txOldPath) + t(txChoosePath) + menu(); }

 private:
  template <typename... Values>
  static std::string format(const char* text, Values... values) {
    char buf[1024];
    std::snprintf(buf, sizeof buf, text, values...);
    return buf;
  }
  Language lang_;
};

class DialogueIn : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    saved_ = language;
    language = GetParam();
    startup();
  }
  void TearDown() override { language = saved_; }
  DialogueResult run(const std::string& input) { return scripted(input, printed, dialogue); }
  const Transcript x{GetParam()};
  std::string printed;

 private:
  Language saved_ = langJa;
};

TEST_P(DialogueIn, FirstPassWithTheCosineDefaults) {
  ASSERT_EQ(run("1\n1 2 2\n1\nP\n"), dialogueDone);
  EXPECT_EQ(printed, x.head() + x.prompt(1) + x.schemeNote('P') + x.fn(1.0) + x.report(x.cosineDefaults()) +
                         x.computed() + " P");
}

// 20 m radius, 1.2 turns: 150.80 m > 150 m, refused by setpath's check and the dialogue's.
TEST_P(DialogueIn, ATooLongPathIsRefusedAndAskedForAgain) {
  ASSERT_EQ(run("15\n20 1.2\n15\n1 1\n1\n"), dialogueDone);
  const std::string tooLong = x.f(txLengthLimit, 15, 48 * pi, 150.0);
  EXPECT_EQ(printed, x.head() + x.prompt(15) + tooLong + tooLong + x.t(txChoosePath) + x.menu() + x.prompt(15) +
                         x.schemeNote('P') + x.fn(1.0) + x.report(x.unitCircle()) + x.computed());
}

// About 83 m is accepted, but the CP run at 0.5 m/s needs over 3300 samples.
TEST_P(DialogueIn, APathThatOverflowsTheStoreAsksForANewPath) {
  ASSERT_EQ(run("15\n12 1.1\n1\n15\n1 1\n1\n"), dialogueDone);
  const double sf = 12 * 2 * pi * 1.1;
  const std::string circle12 =
      x.fof(pathfamily(15)->texts.cpLine, 12.0, 1.1) + x.f(txReportLength, sf) + x.f(txReportThetaf, 396.0);
  const std::string overflow =
      x.f(txOverflow, 15, 1, 3000, 3000) + x.f(txBatchTooLong, sf) + x.f(txDialogueTooLong, 15);
  EXPECT_EQ(printed, x.head() + x.prompt(15) + x.schemeNote('P') + x.fn(1.0) + x.report(circle12) +
                         x.t(txComputing) + overflow + x.t(txOldPath) + x.fof(pathfamily(15)->texts.oldPath, 12.0, 1.1) +
                         x.t(txChoosePath) + x.menu() + x.prompt(15) + x.schemeNote('P') + x.fn(1.0) +
                         x.report(x.unitCircle()) + x.computed());
}

bool endswith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A 1.03 m quadratic bending by 1 m over 0.2 m: the first CP run falls back
// before the path's start. Its own message, not a too-long one, then the path
// section again; the unit circle is then computed.
TEST_P(DialogueIn, APathTooSharpForTheStepAsksForANewPath) {
  ASSERT_EQ(run("3\n1 0.2\n1\n15\n1 1\n1\n"), dialogueDone);
  const std::string failed = x.t(txComputing) + x.f(txRunTooSharp, 3, 1) + x.t(txOldPath) +
                             x.fof(pathfamily(3)->texts.oldPath, 1.0, 0.2) + x.t(txChoosePath) + x.menu() +
                             x.prompt(15);
  EXPECT_NE(printed.find(failed), std::string::npos) << printed;
  EXPECT_TRUE(endswith(printed, x.schemeNote('P') + x.fn(1.0) + x.report(x.unitCircle()) + x.computed()));
  EXPECT_EQ(printed.find(x.f(txDialogueTooLong, 3)), std::string::npos);
}

// The cosine defaults at fn = 1000 Hz: a run of the 1FDW1FS never reaches the
// end of the 9.2 m path, which needs some 370 samples. The Japanese texts are
// the too-long ones; the English says that a run did not reach the end.
TEST_P(DialogueIn, AnOverflowOnAShortPathSaysARunDidNotReachTheEnd) {
  ASSERT_EQ(run("1\n1 2 2\n1000\n15\n1 1\n1\n"), dialogueDone);
  const std::string failed = x.t(txComputing) + x.f(txProgress, 1, 2) + x.f(txOverflowNotReached, 1, 2, 3000, 3000) +
                             x.f(txBatchNotReached, 9.21964) + x.f(txDialogueNotReached, 1) + x.t(txOldPath);
  EXPECT_NE(printed.find(failed), std::string::npos) << printed;
  EXPECT_TRUE(endswith(printed, x.schemeNote('P') + x.fn(1.0) + x.report(x.unitCircle()) + x.computed()));
}

TEST_P(DialogueIn, EndOfInputEndsTheDialogueWithItsMessage) {
  struct Case {
    const char* input;
    std::string before;  // output before the end message
  };
  const Case cases[] = {
      {"", x.head()},
      {"abc\n", x.head() + x.t(txNotNumber) + x.menu()},
      {"10\n", x.head() + x.f(txPathRetry, 10) + x.menu()},
      {"1\n1 2", x.head() + x.prompt(1)},
      {"1\n1 2 2\n", x.head() + x.prompt(1) + x.schemeNote('P') + x.t(txFnPrompt)},
      {"1\n1 2 2\n0\n", x.head() + x.prompt(1) + x.schemeNote('P') + x.t(txFnPrompt) + x.t(txFnNotPositive) +
                            x.t(txFnPrompt)},
  };
  for (const Case& c : cases) {
    startup();
    EXPECT_EQ(run(c.input), dialogueEnd) << "'" << c.input << "'";
    EXPECT_EQ(printed, c.before + x.t(txInputEnded)) << "'" << c.input << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogueIn, ::testing::Values(langJa, langEn),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           return std::string(info.param == langEn ? "English" : "Japanese");
                         });

}  // namespace
