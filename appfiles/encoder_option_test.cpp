/*
 * Writes one Encoder word at a time to options.ini and checks which encoder is read back.
 */
#include "appfiles/encoder_option.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace appfiles {
namespace {

TEST(EncoderOption, OnlyFfmpegStoredTurnsTheWorkerOff) {
  testing_support::TemporaryFolder folder;
  ApplicationFiles files;
  files.optionsFilePath = folder.file("missing.ini");
  EXPECT_EQ(readStoredEncoder(files), StoredEncoder::Worker);
  struct Case {
    const char* stored;
    StoredEncoder read;
  };
  // An empty word and an unknown one must both give the default, so a mistyped value does not
  // switch the encoder.
  for (Case c : {Case{"ffmpeg", StoredEncoder::Ffmpeg}, Case{"worker", StoredEncoder::Worker},
                 Case{"", StoredEncoder::Worker}, Case{"lame", StoredEncoder::Worker}}) {
    files.optionsFilePath =
        folder.write("options.ini", std::string("[Options]\nEncoder=") + c.stored + "\n");
    EXPECT_EQ(readStoredEncoder(files), c.read) << c.stored;
  }
}

}  // namespace
}  // namespace appfiles
