/*
 * Checks that DecodeImage refuses garbage and oversized headers with a message, and that pixels
 * written by WritePng come back from it unchanged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/gfx/image.h"

using namespace tolva;

TEST(DecodeImage, RefusesGarbageAndOversizedHeaders) {
  std::string error;
  EXPECT_FALSE(DecodeImage({}, &error));
  EXPECT_FALSE(DecodeImage({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, &error));
  EXPECT_FALSE(error.empty());

  // A PNG signature and IHDR claiming 100000 x 16, with no data behind it.
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n', 0,  0, 0, 13, 'I', 'H', 'D',
                              'R',  0,   1,   0x86, 0xa0, 0,    0,    0,    16, 8, 6, 0,  0,   0};
  // Emptied between calls, so a message left by an earlier refusal cannot pass for this one's.
  error.clear();
  EXPECT_FALSE(DecodeImage(png, &error));
  // The width bytes 00 01 86 a0 are 100000; naming the size shows the header was read.
  EXPECT_NE(error.find("100000x16"), std::string::npos) << error;

  // A JPEG whose frame header says 9000 x 9000.
  std::vector<uint8_t> jpeg = {0xff, 0xd8, 0xff, 0xe0, 0,    4,    0,    0, 0xff, 0xc0,
                               0,    11,   8,    0x23, 0x28, 0x23, 0x28, 3, 0,    0};
  error.clear();
  EXPECT_FALSE(DecodeImage(jpeg, &error));
  EXPECT_NE(error.find("9000x9000"), std::string::npos) << error;

  // Right header, truncated body.
  png[18] = 0, png[19] = 4, png[23] = 4;
  error.clear();
  EXPECT_FALSE(DecodeImage(png, &error));
  EXPECT_FALSE(error.empty());
}

TEST(DecodeImage, ReadsWhatWritePngWrote) {
  Bitmap img{3, 2, {}};
  // Red and alpha change with each pixel, the last being 200, 20, 200, 105, so reordered pixels or
  // altered alpha would show.
  for (int i = 0; i < 6; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i * 40), 20, 200, uint8_t(255 - i * 30)});
  // The process id keeps test processes running at once off each other's file.
  auto path = std::filesystem::temp_directory_path() / ("tolva-img-" + std::to_string(::getpid()) + ".png");
  ASSERT_TRUE(WritePng(img, path.string()));
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // Removed before the checks, since a failing ASSERT returns at once.
  std::filesystem::remove(path);
  auto back = DecodeImage(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->rgba, img.rgba);
  EXPECT_FALSE(DecodeImage(bytes, nullptr, 2));  // wider than allowed
  EXPECT_FALSE(WritePng(Bitmap{}, path.string()));
}
