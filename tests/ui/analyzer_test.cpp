#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <streambuf>

#include "analyzer.h"
#include "board_geometry.h"
#include "desktop_painter.h"
#include "picture_file.h"
#include "quoted_name.h"
#include "run_fakes.h"

namespace tileplayer {
namespace {

using namespace tileplayer::testing;

// Board colours with four equal cells at the given corners and no other match.
TBoardColors LoneRectangle(TRect corners) {
  return [corners](int c, int r) {
    const bool corner =
        (c == corners.Left || c == corners.Right) && (r == corners.Top || r == corners.Bottom);
    return corner ? MakeColor(255, 255, 0) : NoRectangle()(c, r);
  };
}

// A committed screenshot of the demo game, as its file holds it.
QImage Screenshot(const char* name) {
  const QString path = QStringLiteral(ANALYZER_SCREENSHOTS "/") + QString::fromLatin1(name);
  QImage image(path);
  EXPECT_FALSE(image.isNull()) << "cannot read " << path.toStdString();
  return image;
}

// The name of a committed screenshot, as bytes.
std::string ScreenshotPath(const char* name) {
  return ANALYZER_SCREENSHOTS "/" + std::string(name);
}

// The line that comes before the board of a picture larger than the captured size.
std::string BoardAtLine(TBoardCorner corner) {
  return "board at " + std::to_string(corner.X) + ' ' + std::to_string(corner.Y) + '\n';
}

// Everything written to file descriptor 2 while it lives: libraries write there
// past any stream the analyzer is handed.
class TStderrCapture {
 public:
  TStderrCapture() : FFile(std::tmpfile()) {
    std::fflush(stderr);
    FSaved = dup(STDERR_FILENO);
    dup2(fileno(FFile), STDERR_FILENO);
  }
  ~TStderrCapture() { Stop(); }

  // Puts file descriptor 2 back and returns what was written to it.
  std::string Stop() {
    if (FSaved >= 0) {
      std::fflush(stderr);
      dup2(FSaved, STDERR_FILENO);
      close(FSaved);
      FSaved = -1;
    }
    std::string text;
    if (FFile) {
      std::rewind(FFile);
      for (int c; (c = std::fgetc(FFile)) != EOF;) text += static_cast<char>(c);
      std::fclose(FFile);
      FFile = nullptr;
    }
    return text;
  }

 private:
  std::FILE* FFile;
  int FSaved = -1;
};

// An output that takes nothing, as a full disk does.
class TRefusingBuffer final : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

std::size_t LineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// What the analyzer printed for ExactSquaresReadAsTheyAlwaysHave before it
// learnt to search larger pictures.
constexpr const char* ExactSquaresOutput =
    " 9 63 33 33 15 63 63 83 15 33\n"
    " 15 33 15 63 63 9 33 63 15 15\n"
    " 33 9 9 33 15 15 15 63 9 15\n"
    " 33 9 33 15 9 33 33 63 9 9\n"
    " 83 33 83 63 63 33 83 15 63 63\n"
    " 83 83 63 15 9 63 9 9 63 63\n"
    " 9 63 15 63 9 9 15 83 63 83\n"
    " 33 63 33 9 63 63 9 33 15 15\n"
    " 33 33 33 9 33 83 83 63 33 83\n"
    " 83 15 15 15 63 15 33 63 15 63\n"
    "5 5 10 10\n"
    " 33 24 9 15 33 24 50 83 33 24\n"
    " 63 24 50 83 9 50 9 50 83 83\n"
    " 83 63 83 33 63 50 50 24 83 33\n"
    " 15 24 24 33 15 75 15 63 15 9\n"
    " 50 24 9 24 15 75 33 15 63 33\n"
    " 15 83 50 75 24 24 24 9 9 9\n"
    " 15 9 24 50 50 24 63 15 15 33\n"
    " 9 15 9 24 33 83 9 63 9 75\n"
    " 15 33 83 63 75 15 33 15 83 63\n"
    " 9 63 24 75 9 83 9 9 83 33\n"
    "3 3 9 9\n"
    " 33 50 83 24 9 33 15 83 33 50\n"
    " 9 50 33 63 9 33 9 63 9 75\n"
    " 83 15 9 83 24 15 75 9 15 63\n"
    " 75 33 9 83 75 33 15 75 50 50\n"
    " 50 15 33 75 50 83 75 75 75 33\n"
    " 83 33 24 33 83 15 63 50 50 75\n"
    " 24 75 9 15 83 63 9 33 24 63\n"
    " 9 75 24 9 15 33 75 24 15 83\n"
    " 33 83 63 9 9 83 50 83 24 9\n"
    " 9 63 83 75 63 9 24 50 9 24\n"
    "1 2 9 10\n"
    " 58 58 58 58 58 58 58 58 58 58\n"
    " 58 58 58 58 58 58 58 58 58 58\n"
    " 58 58 67 67 67 67 67 67 67 67\n"
    " 58 58 67 67 67 67 67 67 67 67\n"
    " 58 58 67 67 67 67 67 67 59 59\n"
    " 58 58 67 67 67 67 67 67 63 33\n"
    " 58 58 67 67 67 67 67 67 33 33\n"
    " 58 58 67 67 67 67 67 67 9 33\n"
    " 58 58 67 67 67 67 67 67 33 63\n"
    " 58 58 67 67 67 67 67 67 9 33\n"
    "3 3 8 9\n"
    " 1 11 21 31 41 51 61 71 81 91\n"
    " 2 12 22 32 42 52 62 72 82 92\n"
    " 3 13 23 33 43 53 63 73 83 93\n"
    " 4 14 17 34 17 54 64 74 84 94\n"
    " 5 15 25 35 45 55 65 75 85 95\n"
    " 6 16 26 36 46 56 66 76 86 96\n"
    " 7 17 17 37 17 57 67 77 87 97\n"
    " 8 18 28 38 48 58 68 78 88 98\n"
    " 9 19 29 39 49 59 69 79 89 99\n"
    " 10 20 30 40 50 60 70 80 90 100\n"
    "3 4 5 7\n";

class AnalyzerTest : public ::testing::Test {
 protected:
  // Saves a picture of `board` and returns the file's name as bytes.
  std::string Save(const char* name, const TBoardColors& board, QSize size = {400, 400},
                   const char* format = "PNG") {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 30, 30));
    for (int c = 1; c <= GridSize; ++c)
      for (int r = 1; r <= GridSize; ++r)
        if (CellCenter(c) < size.width() && CellCenter(r) < size.height())
          image.setPixel(CellCenter(c), CellCenter(r), ArgbFromColor(board(c, r)));
    const QString path = FDir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path, format));
    return QFile::encodeName(path).toStdString();
  }

  // Saves the square of the captured size at (x, y) in a committed screenshot and
  // returns the file's name as bytes.
  std::string SaveSquare(const char* screenshot, int x, int y) {
    const QImage square = Screenshot(screenshot).copy(x, y, CaptureSize, CaptureSize);
    const QString path = FDir.filePath(QStringLiteral("square-%1-%2-").arg(x).arg(y) +
                                       QString::fromLatin1(screenshot));
    EXPECT_TRUE(square.save(path, "PNG"));
    return QFile::encodeName(path).toStdString();
  }

  // The name of a file in the test's directory that need not exist, as bytes.
  std::string PathOf(const std::string& name) const {
    return QFile::encodeName(FDir.path()).toStdString() + '/' + name;
  }

  // Writes `bytes` to the file named by the bytes `path`.
  void Write(const std::string& path, const QByteArray& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    FWritten.push_back(path);
    EXPECT_EQ(write(fd, bytes.data(), static_cast<std::size_t>(bytes.size())), bytes.size());
    close(fd);
  }

  // QTemporaryDir cannot remove a file whose name is not UTF-8.
  void TearDown() override {
    for (const std::string& path : FWritten) unlink(path.c_str());
  }

  static QByteArray Contents(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
  }

  int Analyze(const std::vector<std::string>& files,
              const std::optional<TBoardCorner>& at = std::nullopt) {
    return tileplayer::Analyze(files, FOut, FErr, at);
  }

  // What the analyzer prints for `files` alone, which it must read without a complaint.
  static std::string OutputOf(const std::vector<std::string>& files) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(tileplayer::Analyze(files, out, err), 0) << err.str();
    return out.str();
  }

  // What the analyzer prints for the square of the captured size at `corner` in a
  // committed screenshot, cut out as a picture of its own.
  std::string SquareOutput(const char* screenshot, TBoardCorner corner) {
    return OutputOf({SaveSquare(screenshot, corner.X, corner.Y)});
  }

  // Saves a `width` x `height` busy desktop with a board of the demo's colours at
  // `board` and returns the file's name as bytes.
  std::string SaveScreen(const char* name, int width, int height, TBoardCorner board,
                         const char* format) {
    TScreen screen(width, height);
    PaintDesktop(screen, static_cast<std::uint32_t>(width + height));
    PaintBoard(screen, board.X, board.Y,
               {tilegame::TileSide, Argb(tilegame::BackgroundColor), DealtColors(6, 3)});
    const TPixelView view = screen.View();
    const QImage image(reinterpret_cast<const uchar*>(view.Pixels), view.Width, view.Height,
                       static_cast<qsizetype>(view.Stride) * 4, QImage::Format_RGB32);
    const QString path = FDir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(image.save(path, format));
    return QFile::encodeName(path).toStdString();
  }

  // Saves the square of the captured size at `corner` in the picture `file` as a
  // PNG of its own and returns its name as bytes.
  std::string SaveSquareOf(const std::string& file, TBoardCorner corner) {
    const QImage square =
        QImage(QFile::decodeName(file.c_str())).copy(corner.X, corner.Y, CaptureSize, CaptureSize);
    const QString path =
        FDir.filePath(QStringLiteral("square-%1-%2-").arg(corner.X).arg(corner.Y) +
                      QFileInfo(QFile::decodeName(file.c_str())).completeBaseName() + ".png");
    EXPECT_TRUE(square.save(path, "PNG"));
    return QFile::encodeName(path).toStdString();
  }
  std::vector<std::string> OutLines() const {
    std::vector<std::string> lines;
    std::istringstream in(FOut.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  QTemporaryDir FDir;
  std::ostringstream FOut;
  std::ostringstream FErr;

 private:
  std::vector<std::string> FWritten;
};

TEST_F(AnalyzerTest, VerdictsForBoardsThePlayerMeets) {
  struct TCase {
    const char* Name;
    TBoardColors Board;
    const char* Verdict;
  };
  const TCase cases[] = {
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
    FOut.str("");
    EXPECT_EQ(Analyze({Save(c.Name, c.Board)}), 0) << c.Name;
    const auto lines = OutLines();
    ASSERT_EQ(lines.size(), 11u) << c.Name;
    EXPECT_EQ(lines[10], c.Verdict) << c.Name;
  }
  EXPECT_TRUE(FErr.str().empty());
}

TEST_F(AnalyzerTest, BoardLinesAreTheLogLines) {
  Analyze({Save("rows.png", NoRectangle())});
  const auto lines = OutLines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], " 1 11 21 31 41 51 61 71 81 91");
  EXPECT_EQ(lines[9], " 10 20 30 40 50 60 70 80 90 100");
}

TEST_F(AnalyzerTest, ExactSquaresReadAsTheyAlwaysHave) {
  // Scripts parse this output: for a picture of exactly the captured size it
  // stays what it has always been, byte for byte, the top-left corner taken as
  // the board's even where a board lies elsewhere in the square.
  const std::vector<std::string> files = {
      SaveSquare("desktop_black_wm.png", 163, 97),
      SaveSquare("wallpaper_eight_colours_mid_game.png", 201, 125),
      SaveSquare("sixteen_bit_screen.png", 123, 77),
      SaveSquare("covered_game_under_another.png", 0, 0),
      Save("taller.png", LoneRectangle({3, 4, 5, 7})),
  };
  EXPECT_EQ(Analyze(files), 0);
  EXPECT_EQ(FOut.str(), ExactSquaresOutput);
  EXPECT_EQ(FErr.str(), "");
}

TEST_F(AnalyzerTest, AtTheTopLeftCornerAnExactSquareReadsAsWithout) {
  const std::vector<std::string> files = {
      SaveSquare("desktop_black_wm.png", 163, 97),
      SaveSquare("wallpaper_eight_colours_mid_game.png", 201, 125),
      SaveSquare("sixteen_bit_screen.png", 123, 77),
      SaveSquare("covered_game_under_another.png", 0, 0),
      Save("taller.png", LoneRectangle({3, 4, 5, 7})),
  };
  EXPECT_EQ(Analyze(files, TBoardCorner{0, 0}), 0);
  EXPECT_EQ(FOut.str(), ExactSquaresOutput);
  EXPECT_EQ(FErr.str(), "");
}

TEST_F(AnalyzerTest, ScreenshotsAreSearchedAndEachBoardIsReadWhereItWasFound) {
  struct TCase {
    const char* Screenshot;
    std::optional<TBoardCorner> Board;  // none when the screenshot has no one board
  };
  const TCase cases[] = {
      {"desktop_black_wm.png", TBoardCorner{163, 97}},
      {"two_games.png", std::nullopt},
      {"wallpaper_eight_colours_mid_game.png", TBoardCorner{201, 125}},
      {"no_window_manager_corner.png", TBoardCorner{0, 0}},
      {"game_over_screen.png", std::nullopt},
      {"covered_game_under_another.png", TBoardCorner{300, 190}},
      {"picture_of_partial_board_beside_game.png", TBoardCorner{445, 121}},
      {"sixteen_bit_screen.png", TBoardCorner{123, 77}},
  };
  std::vector<std::string> files;
  std::string expected;
  for (const auto& c : cases) {
    files.push_back(ScreenshotPath(c.Screenshot));
    if (c.Board) expected += BoardAtLine(*c.Board) + SquareOutput(c.Screenshot, *c.Board);
  }
  EXPECT_EQ(Analyze(files), 1);
  EXPECT_EQ(FOut.str(), expected);
  EXPECT_EQ(FErr.str(), "tileplayer: more than one board in " +
                            QuotedName(ScreenshotPath("two_games.png")) +
                            "; choose one with --at X,Y\n"
                            "tileplayer: no board found in " +
                            QuotedName(ScreenshotPath("game_over_screen.png")) + "\n");
}

// One game, seed 5 at 120,90, drawn at 100 %, 125 % (QT_SCALE_FACTOR) and
// 150 % and 200 % (Xft.dpi): each is found at its scale where the game put it,
// and reads as the same board with the same move.
TEST_F(AnalyzerTest, ScaledGamesAreFoundAtTheirScaleAndReadAsTheSameBoard) {
  struct TCase {
    const char* Screenshot;
    const char* Drawn;  // what follows "board at X Y"
  };
  const TCase cases[] = {
      {"scaled_game_100.png", ""},
      {"scaled_game_125.png", ", drawn at 125 %"},
      {"scaled_game_150_xft.png", ", drawn at 150 %"},
      {"scaled_game_200_xft.png", ", drawn at 200 %"},
  };
  const std::string board = SquareOutput("scaled_game_100.png", {120, 90});
  for (const TCase& c : cases) {
    FOut.str("");
    EXPECT_EQ(Analyze({ScreenshotPath(c.Screenshot)}), 0) << c.Screenshot;
    EXPECT_EQ(FOut.str(), "board at 120 90" + std::string(c.Drawn) + '\n' + board) << c.Screenshot;
  }
  EXPECT_EQ(FErr.str(), "");
}

// Crops of the game at 150 %: its own square, found at its corner; one that
// cuts its last column of tiles short, which shows no board.
TEST_F(AnalyzerTest, CropsOfAScaledGameHoldTheBoardOnlyWithAllItsTiles) {
  const QImage shot = Screenshot("scaled_game_150_xft.png");
  const std::string board = SquareOutput("scaled_game_100.png", {120, 90});
  // The last tile's right edge at 150 %: board pixel 386, device pixel 579.
  const int tilesEnd = 579;
  struct TCase {
    const char* Name;
    QRect Crop;
    const char* Expected;  // the first output line, or none for no board
  };
  const TCase cases[] = {
      {"square.png", QRect(120, 90, 600, 600), "board at 0 0, drawn at 150 %"},
      {"tiles-only.png", QRect(120, 90, tilesEnd, tilesEnd), "board at 0 0, drawn at 150 %"},
      {"last-tiles-cut.png", QRect(120, 90, tilesEnd - 1, 600), nullptr},
  };
  for (const TCase& c : cases) {
    FOut.str("");
    FErr.str("");
    const QString path = FDir.filePath(QString::fromLatin1(c.Name));
    ASSERT_TRUE(shot.copy(c.Crop).save(path, "PNG"));
    const std::string file = QFile::encodeName(path).toStdString();
    if (c.Expected) {
      EXPECT_EQ(Analyze({file}), 0) << c.Name;
      EXPECT_EQ(FOut.str(), std::string(c.Expected) + '\n' + board) << c.Name;
      EXPECT_EQ(FErr.str(), "") << c.Name;
    } else {
      EXPECT_EQ(Analyze({file}), 1) << c.Name;
      EXPECT_EQ(FOut.str(), "") << c.Name;
      EXPECT_EQ(FErr.str(), "tileplayer: no board found in " + QuotedName(file) + "\n") << c.Name;
    }
  }
}

TEST_F(AnalyzerTest, GeneratedScreensAreSearchedWhateverTheirSizeAndFormat) {
  struct TCase {
    const char* Name;
    int Width;
    int Height;
    TBoardCorner Board;
    const char* Format;
  };
  // One pixel more than the captured size on either axis is a screen to search,
  // with the board at its far edge or at its very corner.
  const TCase cases[] = {
      {"desktop.bmp", 1920, 1080, {1234, 567}, "BMP"}, {"4k.png", 3840, 2160, {3440, 1760}, "PNG"},
      {"one-wider.png", 401, 400, {1, 0}, "PNG"},      {"one-taller.png", 400, 401, {0, 1}, "PNG"},
      {"taller-top.png", 400, 401, {0, 0}, "PNG"},
  };
  for (const auto& c : cases) {
    FOut.str("");
    const std::string file = SaveScreen(c.Name, c.Width, c.Height, c.Board, c.Format);
    const std::string square = SaveSquareOf(file, c.Board);
    EXPECT_EQ(Analyze({file}), 0) << c.Name << ": " << FErr.str();
    EXPECT_EQ(FOut.str(), BoardAtLine(c.Board) + OutputOf({square})) << c.Name;
  }
  EXPECT_EQ(FErr.str(), "");
}

TEST_F(AnalyzerTest, AtTakesTheBoardThereInEveryPicture) {
  const std::string twoGames = ScreenshotPath("two_games.png");
  const std::string gameOver = ScreenshotPath("game_over_screen.png");
  // Either of two games, and a finished game, which no search reports.
  EXPECT_EQ(Analyze({twoGames}, TBoardCorner{20, 40}), 0);
  EXPECT_EQ(Analyze({twoGames}, TBoardCorner{440, 150}), 0);
  EXPECT_EQ(Analyze({gameOver}, TBoardCorner{200, 150}), 0);
  EXPECT_EQ(FOut.str(), BoardAtLine({20, 40}) + SquareOutput("two_games.png", {20, 40}) +
                            BoardAtLine({440, 150}) + SquareOutput("two_games.png", {440, 150}) +
                            BoardAtLine({200, 150}) +
                            SquareOutput("game_over_screen.png", {200, 150}));
  EXPECT_EQ(OutLines().back(), "stop");
  EXPECT_EQ(FErr.str(), "");
}

TEST_F(AnalyzerTest, ACornerThatLeavesNoRoomIsThatFilesError) {
  // desktop_black_wm.png is 800 x 600: the last corner that keeps every tile
  // centre in it is 429,229; the rest of the square may reach past its edges,
  // as a board at the edge of a screen does.
  const std::string screen = ScreenshotPath("desktop_black_wm.png");
  const std::string square = Save("square.png", Uniform(MakeColor(0, 0, 255)));
  struct TCase {
    std::string File;
    TBoardCorner At;
    bool Fits;
  };
  const int most = std::numeric_limits<int>::max();
  const TCase cases[] = {
      {screen, {429, 229}, true}, {screen, {430, 0}, false},  {screen, {0, 230}, false},
      {screen, {most, 0}, false}, {screen, {0, most}, false}, {square, {0, 0}, true},
      {square, {29, 29}, true},   {square, {30, 0}, false},   {square, {0, 30}, false},
  };
  for (const auto& c : cases) {
    FOut.str("");
    FErr.str("");
    EXPECT_EQ(Analyze({c.File}, c.At), c.Fits ? 0 : 1) << c.At.X << ',' << c.At.Y;
    const std::size_t lines = c.Fits ? (c.File == screen ? 12u : 11u) : 0u;
    EXPECT_EQ(OutLines().size(), lines) << c.At.X << ',' << c.At.Y;
    EXPECT_EQ(LineCount(FErr.str()), c.Fits ? 0u : 1u) << FErr.str();
  }

  // The files after one without room are still read.
  FOut.str("");
  FErr.str("");
  EXPECT_EQ(Analyze({square, screen}, TBoardCorner{30, 0}), 1);
  EXPECT_EQ(FErr.str(), "tileplayer: " + QuotedName(square) +
                            " is 400 x 400 pixels; no board fits with its corner at 30,0\n");
  EXPECT_EQ(FOut.str(), BoardAtLine({30, 0}) + SquareOutput("desktop_black_wm.png", {30, 0}));
}

TEST_F(AnalyzerTest, AFailedSearchInADamagedPictureStaysOneLine) {
  if (!QImageWriter::supportedImageFormats().contains("jpeg")) GTEST_SKIP() << "no JPEG plugin";
  // Half a JPEG: the decoder complains and gives a picture with no board in it
  // (its lower half is missing), so the complaint and the failure belong on one
  // line.
  const std::string whole = SaveScreen("whole.jpg", 600, 500, {100, 50}, "JPEG");
  const QByteArray jpeg = Contents(whole);
  const std::string cut = PathOf("cut.jpg");
  Write(cut, jpeg.left(jpeg.size() / 2));
  EXPECT_EQ(Analyze({cut}), 1);
  const std::string err = FErr.str();
  EXPECT_EQ(LineCount(err), 1u) << err;
  EXPECT_EQ(
      err.rfind("tileplayer: no board found in " + QuotedName(cut) + " (it may be damaged: ", 0),
      0u)
      << err;
  EXPECT_EQ(FOut.str(), "");
}

TEST_F(AnalyzerTest, APictureWithNoRoomInMemoryForItsSearchIsThatFilesError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit leaves";
#else
  // A palette picture decodes to a byte a pixel: 31 MB here, and 125 MB once
  // widened to the four bytes a pixel that the search reads.
  QImage palette(5600, 5600, QImage::Format_Indexed8);
  palette.setColorTable({qRgb(30, 30, 30)});
  palette.fill(0);
  const std::string huge = PathOf("huge.png");
  ASSERT_TRUE(palette.save(QFile::decodeName(huge.c_str()), "PNG"));
  palette = QImage();
  const std::string report = PathOf("child.txt");

  // Only a child's address space can be limited without starving the test.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    const rlim_t room = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE)) + (80u << 20);
    std::ofstream text(report);
    TStderrCapture stderrCapture;
    const rlimit limit{room, room};
    setrlimit(RLIMIT_AS, &limit);
    std::ostringstream out;
    std::ostringstream err;
    const int status = tileplayer::Analyze({huge}, out, err);
    text << status << '\n' << out.str() << "--\n" << err.str() << "--\n" << stderrCapture.Stop();
    text.close();
    _exit(text ? 0 : 1);
  }
  int childStatus = 0;
  ASSERT_EQ(waitpid(child, &childStatus, 0), child);
  ASSERT_TRUE(WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0) << childStatus;
  // The status, standard output, the error stream given, and file descriptor 2.
  EXPECT_EQ(Contents(report).toStdString(),
            "1\n--\ntileplayer: cannot read " + QuotedName(huge) +
                ": not enough memory for its 5600 x 5600 pixels\n--\n");
#endif
}

// The bytes of a PNG file that claims a `width` x `height` picture of 16-bit
// RGB and holds no pixels: a decoder that believes the claim must allocate
// eight bytes a pixel before it finds out.
QByteArray SixteenBitPngHeader(std::uint32_t width, std::uint32_t height) {
  const auto bigEndian = [](std::uint32_t value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFFu);
    return bytes;
  };
  const auto crc32 = [](const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
      crc ^= static_cast<std::uint8_t>(byte);
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  const auto chunk = [&](const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type) + data;
    return bigEndian(static_cast<std::uint32_t>(data.size())) + typed + bigEndian(crc32(typed));
  };
  // Bit depth 16, colour type 2 (RGB), then the default compression, filter
  // and no interlace; the image data is an empty zlib stream.
  const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x10\x02\0\0\0", 5);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
         chunk("IDAT", QByteArray("\x78\x9c\x03\0\0\0\0\x01", 8)) + chunk("IEND", {});
}

// A picture that would take more memory than the bound is refused in one line
// before it is decoded; a whole 8K screen at 16 bits a channel, just within
// it, is read (see cli_test.sh, which makes one).
TEST_F(AnalyzerTest, APictureBeyondTheMemoryBoundIsThatFilesError) {
  const std::uint64_t bound = std::uint64_t{PictureMemoryLimitMb} << 20;
  EXPECT_LE(std::uint64_t{7680} * 4320 * 8, bound);
  EXPECT_GT(std::uint64_t{8192} * 4320 * 8, bound);
  const std::string huge = PathOf("huge.png");
  Write(huge, SixteenBitPngHeader(8192, 4320));
  const std::string good = Save("good.png", Uniform(MakeColor(0, 0, 255)));
  TStderrCapture stderrCapture;
  EXPECT_EQ(Analyze({huge, good}), 1);
  EXPECT_EQ(stderrCapture.Stop(), "");
  const std::string err = FErr.str();
  EXPECT_EQ(LineCount(err), 1u) << err;
  EXPECT_EQ(err.rfind("tileplayer: cannot read " + QuotedName(huge) + ": ", 0), 0u) << err;
  EXPECT_NE(err.find(std::to_string(PictureMemoryLimitMb) + " megabytes"), std::string::npos)
      << err;
  EXPECT_EQ(OutLines().size(), 11u);  // the good picture after it
}

TEST_F(AnalyzerTest, BadFilesAreNamedAndTheRestStillRead) {
  const std::string small = Save("small.png", Uniform(MakeColor(0, 0, 255)), {399, 400});
  const std::string missing = PathOf("missing.png");
  const std::string junk = PathOf("junk.png");
  Write(junk, "not a picture");
  const std::string good = Save("good.png", Uniform(MakeColor(0, 0, 255)));

  EXPECT_EQ(Analyze({small, missing, junk, good}), 1);
  EXPECT_EQ(OutLines().size(), 11u);  // only the good picture
  const std::string err = FErr.str();
  EXPECT_NE(err.find(QuotedName(small) + " is 399 x 400 pixels"), std::string::npos) << err;
  EXPECT_NE(err.find("cannot read " + QuotedName(missing) + ": No such file or directory"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("cannot read " + QuotedName(junk)), std::string::npos) << err;
  EXPECT_EQ(LineCount(err), 3u);
}

TEST_F(AnalyzerTest, OnlyRegularFilesAreOpened) {
  const std::string fifo = PathOf("fifo.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string directory = PathOf("folder.png");
  ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
  const std::string good = Save("good.png", Uniform(MakeColor(0, 0, 255)));
  struct TCase {
    std::string File;
    const char* Problem;
  };
  // A fifo with no writer would block a reader for good (the test's timeout
  // catches that); a device is not a picture either.
  const TCase cases[] = {
      {fifo, "not a regular file"},
      {directory, "it is a directory"},
      {"/dev/null", "not a regular file"},
  };
  std::vector<std::string> files;
  for (const auto& c : cases) files.push_back(c.File);
  files.push_back(good);

  EXPECT_EQ(Analyze(files), 1);
  EXPECT_EQ(OutLines().size(), 11u);
  const std::string err = FErr.str();
  for (const auto& c : cases)
    EXPECT_NE(err.find("cannot read " + QuotedName(c.File) + ": " + c.Problem + "\n"),
              std::string::npos)
        << err;
  EXPECT_EQ(LineCount(err), std::size(cases));
}

TEST_F(AnalyzerTest, NamesAreOpenedByTheirBytes) {
  // Latin-1 "café.png": not UTF-8, so no text encoding brings the name back.
  const std::string latin1 = PathOf("caf\xe9.png");
  Write(latin1, Contents(Save("utf8.png", Uniform(MakeColor(0, 0, 255)))));
  EXPECT_EQ(Analyze({latin1}), 0) << FErr.str();
  const auto lines = OutLines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[10], "1 1 10 10");
}

TEST_F(AnalyzerTest, DecodersKeepOffStandardError) {
  // Half a PNG: libpng prints its error straight to file descriptor 2.
  const std::string cut = PathOf("cut.png");
  const QByteArray png = Contents(Save("whole.png", NoRectangle()));
  Write(cut, png.left(png.size() / 2));
  // A damaged comment chunk: libpng warns through Qt and reads the picture well.
  const std::string comment = PathOf("comment.png");
  const QByteArray chunk = QByteArray::fromRawData("\0\0\0\5tEXtA\0abc\xde\xad\xbe\xef", 17);
  Write(comment, png.left(33) + chunk + png.mid(33));  // after the signature and header

  TStderrCapture stderrCapture;
  EXPECT_EQ(Analyze({cut, comment}), 1);
  EXPECT_EQ(stderrCapture.Stop(), "");
  const std::string err = FErr.str();
  EXPECT_EQ(err.rfind("tileplayer: cannot read " + QuotedName(cut) + ": ", 0), 0u) << err;
  EXPECT_EQ(LineCount(err), 1u) << err;
  const auto lines = OutLines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[10], "找不到！");
}

TEST_F(AnalyzerTest, ADecoderComplaintBecomesOneLineOfOurs) {
  if (!QImageWriter::supportedImageFormats().contains("jpeg")) GTEST_SKIP() << "no JPEG plugin";
  // Half a JPEG: Qt's decoder warns and still gives a picture.
  const std::string cut = PathOf("cut.jpg");
  const QByteArray jpeg = Contents(Save("whole.jpg", NoRectangle(), {400, 400}, "JPEG"));
  Write(cut, jpeg.left(jpeg.size() / 2));

  TStderrCapture stderrCapture;
  EXPECT_EQ(Analyze({cut}), 0);
  EXPECT_EQ(stderrCapture.Stop(), "");
  const std::string err = FErr.str();
  EXPECT_EQ(err.rfind("tileplayer: " + QuotedName(cut) + " may be damaged: ", 0), 0u) << err;
  EXPECT_EQ(LineCount(err), 1u) << err;
  EXPECT_EQ(OutLines().size(), 11u);
}

TEST_F(AnalyzerTest, EachBadFileTakesOneLineWhateverItsName) {
  const std::string missing = PathOf("two\nlines.png");
  const std::string junk = PathOf("\x1b[2Jjunk\r.png");
  Write(junk, "not a picture");
  EXPECT_EQ(Analyze({missing, junk}), 1);
  const std::string err = FErr.str();
  EXPECT_EQ(LineCount(err), 2u) << err;
  EXPECT_EQ(err.find('\r'), std::string::npos) << err;
  EXPECT_EQ(err.find('\x1b'), std::string::npos) << err;
  EXPECT_NE(err.find(QuotedName(missing)), std::string::npos) << err;
  EXPECT_NE(err.find(QuotedName(junk)), std::string::npos) << err;
}

TEST_F(AnalyzerTest, OutputThatCannotBeWrittenEndsTheRunWithOneLine) {
  const std::string good = Save("good.png", Uniform(MakeColor(0, 0, 255)));
  TRefusingBuffer refusing;
  std::ostream full(&refusing);
  EXPECT_EQ(tileplayer::Analyze({good, good}, full, FErr), 1);
  EXPECT_EQ(FErr.str(), "tileplayer: cannot write the output\n");
}

TEST(ParseBoardCorner, TakesTwoPlainNumbersAndNothingElse) {
  const int most = std::numeric_limits<int>::max();
  struct TCase {
    const char* Text;
    std::optional<TBoardCorner> Corner;
  };
  const TCase cases[] = {
      {"0,0", TBoardCorner{0, 0}},
      {"163,97", TBoardCorner{163, 97}},
      {"0163,097", TBoardCorner{163, 97}},
      {"2147483647,2147483647", TBoardCorner{most, most}},
      {"2147483648,0", std::nullopt},  // past the largest int
      {"0,99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {",", std::nullopt},
      {"12", std::nullopt},
      {"12,", std::nullopt},
      {",12", std::nullopt},
      {"1,2,3", std::nullopt},
      {"-1,2", std::nullopt},
      {"1,-2", std::nullopt},
      {"+1,2", std::nullopt},
      {" 1,2", std::nullopt},
      {"1, 2", std::nullopt},
      {"1,2 ", std::nullopt},
      {"1.5,2", std::nullopt},
      {"1;2", std::nullopt},
      {"0x10,2", std::nullopt},
      {"a,b", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseBoardCorner(c.Text), c.Corner) << '"' << c.Text << '"';
}

}  // namespace
}  // namespace tileplayer

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
