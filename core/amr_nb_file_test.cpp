/*
 * Checks the file writer against a fake encoder that emits one byte a frame, so the output size
 * gives the frame count directly and the samples handed over can be compared with the input. The
 * cases cover padding across several reads, empty input, a stop request, and failures of the
 * encoder, the input and the output. A last test runs the real encoder on a single frame and
 * checks the size and first byte it produces.
 */
#include "core/amr_nb_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "test_support.h"

namespace core {
namespace {

using testing_support::TemporaryFolder;

// Writes one byte a frame, its number, and keeps the samples it was given.
class RecordingEncoder : public AmrNbFrameEncoder {
 public:
  // The failure check comes before the recording, so a refused frame is not kept in `frames`. The
  // number written is the count after adding, hence 1 for the first frame, cut to its low byte.
  std::size_t encodeFrame(std::span<const std::int16_t, kSamplesPerFrame> samples,
                          std::span<unsigned char, kMaxFrameBytes> frame) override {
    if (failAtFrame && frames.size() == *failAtFrame) return 0;
    frames.emplace_back(samples.begin(), samples.end());
    frame[0] = static_cast<unsigned char>(frames.size());
    return 1;
  }
  std::vector<std::vector<std::int16_t>> frames;
  // Counts from 0: with 2 here, two frames succeed and the third call returns 0.
  std::optional<std::size_t> failAtFrame;
};

// Goes through the unsigned type so that the shift of a negative sample brings in no sign bits:
// -32000 becomes 0x8300 and is stored as 0x00, 0x83.
std::string littleEndianSamples(const std::vector<std::int16_t>& samples) {
  std::string bytes;
  for (std::int16_t sample : samples) {
    auto value = static_cast<std::uint16_t>(sample);
    bytes += static_cast<char>(value & 0xff);
    bytes += static_cast<char>(value >> 8);
  }
  return bytes;
}

TEST(WriteAmrNbFile, HeaderThenAFramePer160SamplesTheLastFilledWithSilence) {
  TemporaryFolder folder;
  std::vector<std::int16_t> samples;
  // Runs from -32000 to 30820, within 16 bits, so both signs and both bytes of a sample are
  // exercised.
  for (int i = 0; i < 350; ++i) samples.push_back(static_cast<std::int16_t>(i * 180 - 32000));
  // A few more blocks than one read takes, and an odd last byte (half a sample).
  for (std::size_t count : {std::size_t{350}, std::size_t{160 * 250 + 7}}) {
    std::vector<std::int16_t> input;
    for (std::size_t i = 0; i < count; ++i) input.push_back(samples[i % samples.size()]);
    std::string pcm = folder.write("in.pcm", littleEndianSamples(input) + "\x7f");
    RecordingEncoder encoder;
    AmrNbFileResult result = writeAmrNbFile(pcm, folder.file("out.AMR"), encoder, {});
    ASSERT_EQ(result.end, AmrNbFileEnd::Written) << result.failureReason;

    // Rounds up to whole frames: 350 samples make 3, and 40007 make 251, the last of which holds 7
    // samples and 153 zeros.
    std::size_t frames = (count + 159) / 160;
    ASSERT_EQ(encoder.frames.size(), frames);
    std::vector<std::int16_t> seen;
    for (const auto& frame : encoder.frames) seen.insert(seen.end(), frame.begin(), frame.end());
    std::vector<std::int16_t> padded = input;
    padded.resize(frames * 160, 0);
    EXPECT_EQ(seen, padded) << count;
    std::string written = testing_support::fileContent(folder.file("out.AMR"));
    ASSERT_EQ(written.size(), kAmrNbFileHeader.size() + frames) << count;
    EXPECT_EQ(written.substr(0, 6), "#!AMR\n");
    // The last byte is the last frame's number, which shows that the frames at the end were
    // written and not only encoded.
    EXPECT_EQ(static_cast<unsigned char>(written.back()), frames % 256);
  }
}

TEST(WriteAmrNbFile, NoSamplesGiveTheHeaderAlone) {
  TemporaryFolder folder;
  RecordingEncoder encoder;
  AmrNbFileResult result =
      writeAmrNbFile(folder.write("in.pcm", ""), folder.file("out.AMR"), encoder, {});
  EXPECT_EQ(result.end, AmrNbFileEnd::Written);
  EXPECT_EQ(testing_support::fileContent(folder.file("out.AMR")), "#!AMR\n");
}

TEST(WriteAmrNbFile, StopsBetweenFramesAndReportsEveryFailure) {
  TemporaryFolder folder;
  // 3200 bytes are 1600 samples, exactly ten frames, so both the stop and the encoder failure
  // below fall in mid-file.
  std::string pcm = folder.write("in.pcm", std::string(320 * 10, '\0'));

  RecordingEncoder stopped;
  // The question comes before each frame, so answering yes to the fourth one leaves three frames
  // encoded.
  int asked = 0;
  AmrNbFileResult result =
      writeAmrNbFile(pcm, folder.file("a.AMR"), stopped, [&asked] { return ++asked == 4; });
  EXPECT_EQ(result.end, AmrNbFileEnd::Stopped);
  EXPECT_EQ(stopped.frames.size(), 3u);

  RecordingEncoder failing;
  failing.failAtFrame = 2;
  result = writeAmrNbFile(pcm, folder.file("b.AMR"), failing, {});
  EXPECT_EQ(result.end, AmrNbFileEnd::Failed);
  EXPECT_EQ(result.failureReason, "the AMR-NB encoder could not encode a frame");

  RecordingEncoder encoder;
  result = writeAmrNbFile(folder.file("missing.pcm"), folder.file("c.AMR"), encoder, {});
  EXPECT_EQ(result.end, AmrNbFileEnd::Failed);
  EXPECT_EQ(result.failureReason,
            folder.file("missing.pcm") + ": " + testing_support::missingFileText());

  // The encoder can be shared with the case above, since both runs fail at opening a file, before
  // any frame reaches it.
  result = writeAmrNbFile(pcm, folder.file("no/such/folder/d.AMR"), encoder, {});
  EXPECT_EQ(result.end, AmrNbFileEnd::Failed);
  EXPECT_EQ(result.failureReason,
            folder.file("no/such/folder/d.AMR") + ": " + testing_support::missingFolderText());

  // A device that is always full stands for a full disk.
  if (std::filesystem::exists("/dev/full")) {
    // The device can be opened but refuses the data, so this reaches the error paths after a
    // successful open, whether a write or the close reports it.
    result = writeAmrNbFile(pcm, "/dev/full", encoder, {});
    EXPECT_EQ(result.end, AmrNbFileEnd::Failed);
    EXPECT_EQ(result.failureReason, "No space left on device");
  }
}

TEST(AmrNbFrameEncoder, LibraryWrites12Point2KbitFrames) {
  std::string error;
  std::unique_ptr<AmrNbFrameEncoder> encoder = createAmrNbFrameEncoder(&error);
  ASSERT_TRUE(encoder) << error;
  std::array<std::int16_t, AmrNbFrameEncoder::kSamplesPerFrame> samples{};
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(i % 20 < 10 ? 8000 : -8000);
  std::array<unsigned char, AmrNbFrameEncoder::kMaxFrameBytes> frame{};
  // Mode 7 (12.2 kbit/s) with the frame-quality bit: 244 bits of speech in 31 bytes after it.
  EXPECT_EQ(encoder->encodeFrame(samples, frame), 32u);
  // Mode 7 shifted left by three is 0x38, and the quality bit adds 0x04.
  EXPECT_EQ(frame[0], 0x3c);
}

}  // namespace
}  // namespace core
