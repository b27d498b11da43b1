// The pass's picture over a capture: pixels read on demand, paint kept aside.
#include <gtest/gtest.h>

#include <vector>

#include "captured_picture.h"
#include "pixel_picture.h"

namespace tileplayer {
namespace {

// A 4 x 3 capture whose pixel (x, y) is 0xFF0000xy, and counts of its reads.
class TTinyScreen final : public TScreenSource {
 public:
  int Width() const override { return 4; }
  int Height() const override { return 3; }
  void Capture(const TRect&) override {}
  std::uint32_t CapturedPixel(int x, int y) const override {
    ++Reads;
    return 0xFF000000u | static_cast<std::uint32_t>(x << 4 | y);
  }
  void CopyCaptured(std::uint32_t* destination, int stride) const override {
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) destination[y * stride + x] = 0xFF000000u | (x << 4 | y);
  }
  mutable int Reads = 0;
};

TEST(CapturedPictureTest, PaintShowsOverTheCaptureUntilCleared) {
  TTinyScreen screen;
  TCapturedPicture picture(screen);
  EXPECT_EQ(picture.GetPixel(2, 1), ColorFromArgb(0xFF000021u));
  EXPECT_EQ(screen.Reads, 1);

  picture.SetPixel(2, 1, White);
  picture.SetPixel(2, 1, MakeColor(1, 2, 3));  // the last paint counts
  EXPECT_EQ(picture.GetPixel(2, 1), MakeColor(1, 2, 3));
  EXPECT_EQ(screen.Reads, 1) << "a painted pixel is not read from the screen";
  EXPECT_EQ(picture.GetPixel(1, 1), ColorFromArgb(0xFF000011u));

  // A copy keeps the paint of its own, whatever the original does next.
  const TCapturedPicture copy = picture;
  picture.ClearPaint();
  EXPECT_EQ(picture.GetPixel(2, 1), ColorFromArgb(0xFF000021u));
  EXPECT_EQ(copy.GetPixel(2, 1), MakeColor(1, 2, 3));

  // The whole, with padding after each row left alone.
  std::vector<std::uint32_t> rows(5 * 3, 7);
  copy.CopyTo(rows.data(), 5);
  const std::vector<std::uint32_t> expected{0xFF000000u,
                                            0xFF000010u,
                                            0xFF000020u,
                                            0xFF000030u,
                                            7,  //
                                            0xFF000001u,
                                            0xFF000011u,
                                            ArgbFromColor(MakeColor(1, 2, 3)),
                                            0xFF000031u,
                                            7,
                                            0xFF000002u,
                                            0xFF000012u,
                                            0xFF000022u,
                                            0xFF000032u,
                                            7};
  EXPECT_EQ(rows, expected);
}

}  // namespace
}  // namespace tileplayer
