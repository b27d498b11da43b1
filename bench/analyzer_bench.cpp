// Speed of `tileplayer --analyze` on whole screenshots, against decoding the
// same files alone: what is left is the analyzer's own share, the conversion
// and the search.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <sstream>
#include <string>

#include "analyzer.h"
#include "board_geometry.h"
#include "desktop_painter.h"

namespace tileplayer {
namespace {

using namespace testing;

// A true-colour PNG decodes to 32 bits a pixel as the search reads them; a
// palette PNG, as a screenshot of few colours is often saved, to one byte.
enum class TSaved { TrueColor, Palette };

// Saves a screen with a board on coarse stripes, few colours so that a palette
// holds them exactly, and returns its file's name.
std::string SaveScreenshot(const QTemporaryDir& dir, int width, int height, TSaved saved) {
  TScreen screen(width, height);
  PaintStripes(screen, 64);
  PaintBoard(screen, width / 2 - 123, height / 2 - 77,
             {tilegame::TileSide, Argb(tilegame::BackgroundColor), DealtColors(5, 1)});
  const TPixelView view = screen.View();
  QImage image(reinterpret_cast<const uchar*>(view.Pixels), view.Width, view.Height,
               static_cast<qsizetype>(view.Stride) * 4, QImage::Format_RGB32);
  if (saved == TSaved::Palette) image = image.convertToFormat(QImage::Format_Indexed8);
  const QString path = dir.filePath(QStringLiteral("screen-%1.png").arg(width));
  image.save(path, "PNG");
  return QFile::encodeName(path).toStdString();
}

template <TSaved Saved, bool Analyze>
void OnScreenshot(benchmark::State& state) {
  const QTemporaryDir dir;
  const std::string file = SaveScreenshot(dir, static_cast<int>(state.range(0)),
                                          static_cast<int>(state.range(1)), Saved);
  for (auto _ : state) {
    if constexpr (Analyze) {
      std::ostringstream out;
      std::ostringstream err;
      if (tileplayer::Analyze({file}, out, err) != 0) state.SkipWithError(err.str().c_str());
      benchmark::DoNotOptimize(out.str());
    } else {
      const QImage image = QImageReader(QString::fromStdString(file)).read();
      if (image.isNull()) state.SkipWithError("cannot read the screenshot");
      benchmark::DoNotOptimize(image.constBits());
    }
  }
}

void BM_AnalyzeScreenshot(benchmark::State& state) { OnScreenshot<TSaved::TrueColor, true>(state); }
void BM_DecodeScreenshot(benchmark::State& state) { OnScreenshot<TSaved::TrueColor, false>(state); }
void BM_AnalyzePaletteScreenshot(benchmark::State& state) {
  OnScreenshot<TSaved::Palette, true>(state);
}
void BM_DecodePaletteScreenshot(benchmark::State& state) {
  OnScreenshot<TSaved::Palette, false>(state);
}
BENCHMARK(BM_AnalyzeScreenshot)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeScreenshot)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzePaletteScreenshot)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePaletteScreenshot)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tileplayer
