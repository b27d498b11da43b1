#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <sstream>

#include "analyzer.h"
#include "run_fakes.h"

namespace tileplayer {
namespace {

using namespace tileplayer::testing;

// Board colours with four equal cells at the given corners and no other match.
TBoardColours LoneRectangle(TRect corners) {
  return [corners](int c, int r) {
    const bool corner =
        (c == corners.Left || c == corners.Right) && (r == corners.Top || r == corners.Bottom);
    return corner ? MakeColor(255, 255, 0) : NoRectangle()(c, r);
  };
}

class AnalyzerTest : public ::testing::Test {
 protected:
  QString Save(const char* name, const TBoardColours& board, QSize size = {400, 400},
               const char* format = "PNG") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 30, 30));
    for (int c = 1; c <= GridSize; ++c)
      for (int r = 1; r <= GridSize; ++r)
        if (CellCentre(c) < size.width() && CellCentre(r) < size.height())
          image.setPixel(CellCentre(c), CellCentre(r), ArgbFromColor(board(c, r)));
    const QString path = Dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path, format));
    return path;
  }

  int Analyze(const QStringList& files) { return tileplayer::Analyze(files, Out, Err); }
  std::vector<std::string> OutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(Out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  QTemporaryDir Dir;
  std::ostringstream Out;
  std::ostringstream Err;
};

TEST_F(AnalyzerTest, VerdictsForBoardsThePlayerMeets) {
  struct Case {
    const char* Name;
    TBoardColours Board;
    const char* Verdict;
  };
  const Case cases[] = {
      {"uniform.png", Uniform(MakeColor(0, 0, 255)), "1 1 10 10"},
      {"taller.png", LoneRectangle({3, 4, 5, 7}), "3 4 5 7"},
      {"flat.png", LoneRectangle({2, 3, 6, 4}), "找不到！"},
      {"right-edge.png", LoneRectangle({8, 1, 10, 2}), "8 1 10 2"},
      {"narrow-right-edge.png", LoneRectangle({9, 1, 10, 3}), "9 1 10 3"},
      {"grey.png", Uniform(MakeColor(120, 120, 120)), "stop"},
      {"one-grey.png",
       [](int c, int r) { return c == 7 && r == 2 ? MakeColor(9, 9, 9) : MakeColor(0, 255, 0); },
       "stop"},
  };
  for (const auto& c : cases) {
    Out.str("");
    EXPECT_EQ(Analyze({Save(c.Name, c.Board)}), 0) << c.Name;
    const auto lines = OutLines();
    ASSERT_EQ(lines.size(), 11u) << c.Name;
    EXPECT_EQ(lines[10], c.Verdict) << c.Name;
  }
  EXPECT_TRUE(Err.str().empty());
}

TEST_F(AnalyzerTest, BoardLinesAreTheLogLines) {
  Analyze({Save("rows.png", NoRectangle())});
  const auto lines = OutLines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], " 1 11 21 31 41 51 61 71 81 91");
  EXPECT_EQ(lines[9], " 10 20 30 40 50 60 70 80 90 100");
}

TEST_F(AnalyzerTest, LargerPicturesAndOtherFormatsAreReadFromTheTopLeft) {
  const QString big = Save("big.bmp", Uniform(MakeColor(0, 255, 255)), {1000, 700}, "BMP");
  EXPECT_EQ(Analyze({big}), 0);
  const auto lines = OutLines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], " 50 50 50 50 50 50 50 50 50 50");
}

TEST_F(AnalyzerTest, BadFilesAreNamedAndTheRestStillRead) {
  const QString small = Save("small.png", Uniform(MakeColor(0, 0, 255)), {399, 400});
  const QString missing = Dir.filePath("missing.png");
  QFile junk(Dir.filePath("junk.png"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a picture");
  junk.close();
  const QString good = Save("good.png", Uniform(MakeColor(0, 0, 255)));

  EXPECT_EQ(Analyze({small, missing, junk.fileName(), good}), 1);
  EXPECT_EQ(OutLines().size(), 11u);  // only the good picture
  const std::string err = Err.str();
  EXPECT_NE(err.find(small.toStdString() + " is 399 x 400 pixels"), std::string::npos) << err;
  EXPECT_NE(err.find("cannot read " + missing.toStdString()), std::string::npos) << err;
  EXPECT_NE(err.find("cannot read " + junk.fileName().toStdString()), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3);
}

}  // namespace
}  // namespace tileplayer

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
