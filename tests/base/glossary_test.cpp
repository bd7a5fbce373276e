// The glossary of the Japanese documents against the program's own texts:
// every Japanese term the dialogue, its reports and the window title use for a
// concept of the glossary is one of the glossary's terms for that concept.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/catalogue.h"
#include "base/mechanisms.h"
#include "path/families.h"

namespace {

// every Japanese text the program prints: the catalogue, the families' lines
// and the mechanisms' report lines
std::string programtexts() {
  std::string all;
  for (int id = 0; id < NTEXT; ++id) all += std::string(textin(static_cast<TextId>(id), langJa)) + "\n";
  auto add = [&](const Bilingual& b) {
    if (b.ja) all += std::string(b.ja) + "\n";
  };
  for (const PathFamily& f : pathFamilies) {
    add(f.texts.menu);
    add(f.texts.prompt);
    add(f.texts.oldPath);
    add(f.texts.cpLine);
    add(f.texts.cpLineAlt);
  }
  add(pointsFamily.texts.menu);
  add(pointsFamily.texts.prompt);
  for (const MechanismTexts& m : mechanismTable) {
    add(m.typeLine);
    add(m.gainsLine);
  }
  return all;
}

struct GlossaryRow {
  std::string japanese, english;
};

// the rows of the glossary's tables: the Japanese and the English column
std::vector<GlossaryRow> glossary() {
  std::ifstream f(std::string(AGVSIM_DOCS) + "/ja/glossary.md");
  std::vector<GlossaryRow> rows;
  for (std::string line; std::getline(f, line);) {
    if (line.rfind("| ", 0) != 0) continue;
    const size_t second = line.find(" | ", 2);
    const size_t third = second == std::string::npos ? second : line.find(" | ", second + 3);
    if (third == std::string::npos) continue;
    rows.push_back({line.substr(2, second - 2), line.substr(second + 3, third - second - 3)});
  }
  return rows;
}

// A concept by its English term in the glossary, and every Japanese term the
// program's texts use for it (the synonyms where the dialogue has two).
const struct {
  const char* english;
  std::vector<const char*> used;
} concepts[] = {
    {"natural frequency fn", {"固有周波数", "固有振動数"}},
    {"damping ratio", {"減衰比"}},
    {"path deviation d", {"経路ずれ"}},
    {"heading error", {"角度誤差"}},
    {"path known", {"経路既知"}},
    {"path unknown", {"経路未知"}},
    {"curvature estimated", {"曲率推定", "経路推定"}},
    {"variable speed", {"可変速", "等速"}},
    {"path number I", {"経路番号", "曲線番号"}},
    {"drawing window", {"描画画面"}},
    {"text screen", {"文字画面"}},
    {"path view", {"ロボット図"}},
    {"mechanism, AGV type", {"機構", "AGVのタイプ"}},
    {"theoretical path", {"理論経路"}},
    {"trajectory", {"走行軌道"}},
    {"CP motion", {"CP運動"}},
    {"feedback control, FBC", {"FBC", "FB制御"}},
    {"FBC loop", {"FBC系", "FB系"}},
    {"FB gains", {"FBゲイン", "位置角度のFBゲイン"}},
    {"scheme, path-following", {"経路追従フィードバック制御方式"}},
    {"steering rate", {"操舵速度", "ステアリング"}},
    {"steering angle", {"操舵角"}},
    {"steering limits", {"操舵限界"}},
    {"initial offset", {"初期偏差"}},
    {"wheel base", {"軸距"}},
    {"maximum drive speed", {"駆動最大速度"}},
    {"minimum turning radius", {"最小旋回半径"}},
    {"delay", {"遅れ"}},
    {"noise", {"雑音"}},
    {"sensor", {"センサ"}},
    {"path length", {"経路長"}},
    {"end parameter", {"終端パラメータ"}},
    {"sample count", {"刻み数"}},
    {"spline through points", {"点列スプライン"}},
    {"points file", {"点列ファイル"}},
    {"playback speed", {"再生速度"}},
    {"settings report", {"経路生成条件"}},
    {"continue the motion", {"運動継続"}},
    {"start of the motion", {"運動初期"}},
    {"vehicle", {"車両"}},
    {"number of waves n, number of turns n", {"波数", "巻数"}},
    {"old path", {"旧経路"}},
    {"end pose", {"終点位置姿勢"}},
    {"any key", {"任意キー"}},
};

TEST(Glossary, EveryTermTheProgramUsesIsTheGlossarysTermForItsConcept) {
  const std::string texts = programtexts();
  const std::vector<GlossaryRow> rows = glossary();
  ASSERT_GT(rows.size(), 50u) << "the glossary's tables";
  for (const auto& c : concepts) {
    const GlossaryRow* row = nullptr;
    for (const GlossaryRow& r : rows)
      if (r.english.rfind(c.english, 0) == 0 && !row) row = &r;  // the row that leads with it
    ASSERT_NE(row, nullptr) << "no glossary row for " << c.english;
    for (const char* term : c.used) {
      // the table keeps to the program: each term is in its texts
      EXPECT_NE(texts.find(term), std::string::npos) << term << " is not in the program's texts";
      EXPECT_NE(row->japanese.find(term), std::string::npos)
          << c.english << ": the glossary's terms '" << row->japanese << "' lack the program's " << term;
    }
  }
}

}  // namespace
