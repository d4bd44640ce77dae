// The only file that calls the OpenCORE AMR-NB library.
#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <array>

#include "core/amr_nb_encoder.h"

namespace core {
namespace {

class OpenCoreAmrNbEncoder : public AmrNbFrameEncoder {
 public:
  explicit OpenCoreAmrNbEncoder(void* state) : state_(state) {}
  ~OpenCoreAmrNbEncoder() override { Encoder_Interface_exit(state_); }
  OpenCoreAmrNbEncoder(const OpenCoreAmrNbEncoder&) = delete;
  OpenCoreAmrNbEncoder& operator=(const OpenCoreAmrNbEncoder&) = delete;

  std::size_t encodeFrame(std::span<const std::int16_t, kSamplesPerFrame> samples,
                          std::span<unsigned char, kMaxFrameBytes> frame) override {
    // The library writes up to its own largest frame; keep a margin beyond ours.
    std::array<unsigned char, 500> out{};
    int written =
        Encoder_Interface_Encode(state_, MR122, samples.data(), out.data(), /*forceSpeech=*/0);
    if (written <= 0 || static_cast<std::size_t>(written) > frame.size()) return 0;
    std::copy(out.begin(), out.begin() + written, frame.begin());
    return static_cast<std::size_t>(written);
  }

 private:
  void* state_;
};

}  // namespace

std::unique_ptr<AmrNbFrameEncoder> createAmrNbFrameEncoder(std::string* error) {
  // No discontinuous transmission: every frame is coded, as a file for playback wants.
  void* state = Encoder_Interface_init(/*dtx=*/0);
  if (!state) {
    if (error) *error = "the AMR-NB encoder could not be set up";
    return nullptr;
  }
  return std::make_unique<OpenCoreAmrNbEncoder>(state);
}

}  // namespace core
