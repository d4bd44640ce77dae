#pragma once
// Integrated loudness (ITU-R BS.1770-4, EBU R 128 gating) and sample peak of audio as it is
// decoded, at its own sample rate: no resampling to 48 kHz as ffmpeg's ebur128 filter needs, which
// costs more than the measurement itself.

#include <cstddef>
#include <string>
#include <vector>

#include "core/loudness.h"

namespace core {

class LoudnessMeter {
 public:
  // `channelWeights` holds one weight per channel in the order of the samples: 1.0 for front and
  // centre channels, 1.41 for surround ones, 0 for the LFE.
  LoudnessMeter(int sampleRate, std::vector<double> channelWeights);

  // Interleaved samples, 1.0 at full scale; `frames` samples of each channel.
  void add(const float* samples, std::size_t frames);

  // The loudness of what was added: -70 LUFS (the absolute gate) when no 400 ms block passed the
  // gates, as for silence or less than 400 ms of sound.
  LoudnessMeasurement measurement() const;

  // The measurement as ffmpeg's ebur128 filter words its summary, which loudnessFromOutput reads.
  static std::string summaryText(const LoudnessMeasurement& measurement);

 private:
  struct Filter {  // the K-weighting: a high shelf, then a high pass, as one fourth-order filter
    double b[5];
    double a[5];
  };

  int sampleRate_;
  std::vector<double> weights_;
  Filter filter_;
  std::vector<double> state_;       // 4 past inputs and outputs per channel
  std::vector<double> stepEnergy_;  // weighted mean square of each 100 ms step so far
  double currentEnergy_ = 0;        // weighted sum of squares of the current step
  std::size_t currentFrames_ = 0;
  std::size_t stepFrames_;
  double peak_ = 0;
};

}  // namespace core
