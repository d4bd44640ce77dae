/*
 * Turns raw samples into an AMR-NB file in one pass. Both files are opened before any sound is
 * read and the header is written first; then each block read is cut into frames, which are
 * unpacked, encoded and appended one at a time. The first error ends the run with its reason, and
 * a stop request ends it between frames.
 */
#include "core/amr_nb_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/sequential_file.h"

namespace core {
namespace {

constexpr std::size_t kFrameBytesIn = AmrNbFrameEncoder::kSamplesPerFrame * 2;
constexpr std::size_t kFramesPerRead = 100;  // two seconds of sound a read

AmrNbFileResult failed(std::string reason) {
  return {AmrNbFileEnd::Failed, std::move(reason)};
}

}  // namespace

AmrNbFileResult writeAmrNbFile(const std::string& pcmPath, const std::string& amrPath,
                               AmrNbFrameEncoder& encoder,
                               const std::function<bool()>& stopRequested) {
  std::string error;
  auto reader = platform::SequentialReader::open(pcmPath, &error);
  if (!reader) return failed(error);
  auto writer = platform::SequentialWriter::create(amrPath, &error);
  if (!writer) return failed(error);
  if (!writer->write(kAmrNbFileHeader, &error)) return failed(error);

  // A whole number of frames, so no frame straddles two full reads and only the last read can hold
  // a partial one.
  std::vector<char> block(kFrameBytesIn * kFramesPerRead);
  std::array<std::int16_t, AmrNbFrameEncoder::kSamplesPerFrame> samples{};
  std::array<unsigned char, AmrNbFrameEncoder::kMaxFrameBytes> frame{};
  for (;;) {
    std::optional<std::size_t> count = reader->read(block.data(), block.size(), &error);
    if (!count) return failed(error);
    for (std::size_t at = 0; at < *count; at += kFrameBytesIn) {
      if (stopRequested && stopRequested()) return {AmrNbFileEnd::Stopped, ""};
      // Clears the previous frame's samples, so that what a short last frame leaves unfilled is
      // silence: 61 leftover bytes fill 30 samples and the other 130 stay zero.
      samples.fill(0);
      std::size_t frameEnd = std::min(*count, at + kFrameBytesIn);
      // Little-endian samples, read byte by byte so that the host's order does not matter; an odd
      // last byte is half a sample and is dropped.
      for (std::size_t byte = at; byte + 1 < frameEnd; byte += 2) {
        auto low = static_cast<unsigned char>(block[byte]);
        auto high = static_cast<unsigned char>(block[byte + 1]);
        samples[(byte - at) / 2] = static_cast<std::int16_t>(low | high << 8);
      }
      std::size_t size = encoder.encodeFrame(samples, frame);
      if (size == 0) return failed("the AMR-NB encoder could not encode a frame");
      std::string_view bytes(reinterpret_cast<const char*>(frame.data()), size);
      if (!writer->write(bytes, &error)) return failed(error);
    }
    // A read short of the block is taken as the end. Input that fills its last block exactly takes
    // one more read, of 0 bytes, which adds no frame.
    if (*count < block.size()) break;
  }
  if (!writer->close(&error)) return failed(error);
  return {AmrNbFileEnd::Written, ""};
}

}  // namespace core
