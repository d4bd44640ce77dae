/*
 * Checks the list search against a fixed text, then the cached query against the ffmpeg installed
 * on the machine, which the second test needs to pass.
 */
#include "core/encoder_capabilities.h"

#include <gtest/gtest.h>

#include "core/encoder_command.h"
#include "test_support.h"

namespace core {
namespace {

TEST(EncoderListHasCodec, FindsAudioEncodersByNameOrByTheCodecTheyWrite) {
  constexpr const char* kList =
      "Encoders:\n"
      " V..... = Video\n"
      " A..... = Audio\n"
      " ------\n"
      " V....D h263                 H.263 / H.263-1996\n"
      " V....D amr_fake             Not audio (codec amr_wb)\n"
      " A..... aac                  AAC (Advanced Audio Coding)\n"
      " A..... libmp3lame           libmp3lame MP3 (MPEG audio layer 3) (codec mp3)\n"
      " A..... libopencore_amrnb    OpenCORE AMR-NB (Adaptive Multi-Rate Narrow-Band) "
      "(codec amr_nb)\n";
  struct Case {
    const char* codec;
    bool found;
  };
  // "amr_wb" and "h263" stand on video lines only. "Audio" occurs in the legend and in the aac
  // description, but neither place counts as an encoder name.
  for (const Case& c :
       {Case{"amr_nb", true}, Case{"mp3", true}, Case{"aac", true}, Case{"amr_wb", false},
        Case{"h263", false}, Case{"=", false}, Case{"Audio", false}, Case{"opus", false}}) {
    EXPECT_EQ(encoderListHasCodec(kList, c.codec), c.found) << c.codec;
  }
}

TEST(EncoderHasCodec, AsksTheRealEncoderProgram) {
  // Builds of ffmpeg differ in AMR-NB support, so the expected answer is read from its list, not
  // fixed.
  bool realHasAmrNb =
      testing_support::commandOutput("ffmpeg -hide_banner -encoders 2>&1").find("(codec amr_nb)") !=
      std::string::npos;
  EXPECT_EQ(encoderHasCodec(encoderProgram(), "amr_nb"), realHasAmrNb);
  EXPECT_TRUE(encoderHasCodec(encoderProgram(), "mp3"));
  EXPECT_TRUE(encoderHasCodec(encoderProgram(), "flac"));
  EXPECT_FALSE(encoderHasCodec("/nonexistent/ffmpeg", "mp3"));
}

}  // namespace
}  // namespace core
