/*
 * Measures loudness in two stages. add() filters each sample and stores the mean energy of each
 * 100 ms step; measurement() later joins the steps into overlapping 400 ms blocks and averages
 * those that pass two gates. Filter history and the unfinished step are kept between calls, so
 * audio may arrive in pieces of any size, in order, and measurement() can be asked at any point
 * without disturbing them. summaryText() words a result so that loudnessFromOutput can read it.
 */
#include "core/loudness_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace core {
namespace {

constexpr double kAbsoluteGateLufs = -70.0;
constexpr double kRelativeGateLu = -10.0;
constexpr double kLoudnessOffset = -0.691;
constexpr int kStepsPerBlock = 4;  // 400 ms blocks every 100 ms
constexpr int kStepsPerSecond = 10;

// The energy must be above 0, as the logarithm of 0 is negative infinity; measurement() tests a
// block before asking.
double loudnessOf(double energy) {
  return kLoudnessOffset + 10.0 * std::log10(energy);
}

}  // namespace

// state_ takes its size from weights_, so weights_ must stay declared before it. A step is rounded
// down to whole frames, 1102 at 11025 Hz, and is at least one frame, or the counter in add() would
// never meet it.
LoudnessMeter::LoudnessMeter(int sampleRate, std::vector<double> channelWeights)
    : sampleRate_(sampleRate),
      weights_(std::move(channelWeights)),
      state_(weights_.size() * 8, 0.0),
      stepFrames_(static_cast<std::size_t>(std::max(1, sampleRate / kStepsPerSecond))) {
  // The filters of BS.1770 given at 48 kHz, worked out for this rate by the bilinear transform
  // (the way libebur128 does), so that any rate is measured as at 48 kHz.
  const double rate = sampleRate_ > 0 ? sampleRate_ : 48000;
  double f0 = 1681.974450955533, gain = 3.999843853973347, q = 0.7071752369554196;
  double k = std::tan(std::numbers::pi * f0 / rate);
  const double vh = std::pow(10.0, gain / 20.0);
  const double vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1.0 + k / q + k * k;
  const double shelfB[3] = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                            (vh - vb * k / q + k * k) / a0};
  const double shelfA[3] = {1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  f0 = 38.13547087602444;
  q = 0.5003270373238773;
  k = std::tan(std::numbers::pi * f0 / rate);
  a0 = 1.0 + k / q + k * k;
  const double passB[3] = {1.0, -2.0, 1.0};
  const double passA[3] = {1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
  for (int i = 0; i < 5; ++i) {
    filter_.b[i] = 0;
    filter_.a[i] = 0;
  }
  // Multiplying the two filters' polynomials gives one filter with the effect of both in a row:
  // the product of terms i and j lands in term i + j. Both a[0] are 1, so the product's is too,
  // and add() need not divide by it.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      filter_.b[i + j] += shelfB[i] * passB[j];
      filter_.a[i + j] += shelfA[i] * passA[j];
    }
  }
}

// `samples` must hold `frames` times the number of channel weights.
void LoudnessMeter::add(const float* samples, std::size_t frames) {
  const std::size_t channels = weights_.size();
  const double* b = filter_.b;
  const double* a = filter_.a;
  for (std::size_t frame = 0; frame < frames; ++frame) {
    double energy = 0;
    for (std::size_t channel = 0; channel < channels; ++channel) {
      const double in = samples[frame * channels + channel];
      // The peak is taken before filtering and weighting, so a channel of weight 0 still counts
      // towards it.
      peak_ = std::max(peak_, std::fabs(in));
      // Direct form I: x[n-1..n-4] then y[n-1..n-4].
      double* s = &state_[channel * 8];
      const double out = b[0] * in + b[1] * s[0] + b[2] * s[1] + b[3] * s[2] + b[4] * s[3] -
                         a[1] * s[4] - a[2] * s[5] - a[3] * s[6] - a[4] * s[7];
      // The oldest value is overwritten first; in another order one sample would spread through
      // the history.
      s[3] = s[2];
      s[2] = s[1];
      s[1] = s[0];
      s[0] = in;
      s[7] = s[6];
      s[6] = s[5];
      s[5] = s[4];
      s[4] = out;
      energy += weights_[channel] * out * out;
    }
    currentEnergy_ += energy;
    // A step that is not yet full waits for the next call, and measurement() leaves it out.
    if (++currentFrames_ == stepFrames_) {
      stepEnergy_.push_back(currentEnergy_ / static_cast<double>(stepFrames_));
      currentEnergy_ = 0;
      currentFrames_ = 0;
    }
  }
}

LoudnessMeasurement LoudnessMeter::measurement() const {
  std::vector<double> blocks;
  double stepsSum = 0;
  // A running sum of the last four steps: step 3 completes the first block, and step 4 comes in as
  // step 0 drops out. One second is 10 steps and gives 7 blocks.
  for (std::size_t step = 0; step < stepEnergy_.size(); ++step) {
    stepsSum += stepEnergy_[step];
    if (step >= kStepsPerBlock) stepsSum -= stepEnergy_[step - kStepsPerBlock];
    if (step + 1 >= kStepsPerBlock) {
      const double block = stepsSum / kStepsPerBlock;
      // Subtracting from the running sum can leave a tiny negative rest by rounding, which the
      // test for more than 0 keeps from the logarithm.
      if (block > 0 && loudnessOf(block) > kAbsoluteGateLufs) blocks.push_back(block);
    }
  }
  LoudnessMeasurement result{kAbsoluteGateLufs, peak_};
  if (blocks.empty()) return result;
  double sum = 0;
  for (double block : blocks) sum += block;
  // The second gate lies 10 LU below the mean of the blocks that passed the first. With half of
  // them at -20 and half at -40 LUFS the mean is about -23 and the gate -33, so the quiet half
  // drops out and the result is -20.
  const double relativeGate =
      loudnessOf(sum / static_cast<double>(blocks.size())) + kRelativeGateLu;
  double gatedSum = 0;
  std::size_t gated = 0;
  for (double block : blocks) {
    if (loudnessOf(block) > relativeGate) {
      gatedSum += block;
      ++gated;
    }
  }
  if (gated > 0) result.integratedLufs = loudnessOf(gatedSum / static_cast<double>(gated));
  return result;
}

// The words "Summary:", "I:" and "Peak:" are what loudnessFromOutput searches for and must stay as
// they are.
std::string LoudnessMeter::summaryText(const LoudnessMeasurement& measurement) {
  // Silence has no peak in decibels; a level far below any sample stands for it.
  constexpr double kSilentPeak = 1e-10;
  // Silence comes out as -200.0000 dBFS, a finite number that reads back as a peak of 1e-10.
  const double peakDb = 20.0 * std::log10(std::max(measurement.samplePeak, kSilentPeak));
  char text[160];
  std::snprintf(text, sizeof text,
                "Summary:\n\n  Integrated loudness:\n    I:         %.2f LUFS\n\n"
                "  Sample peak:\n    Peak:      %.4f dBFS\n",
                measurement.integratedLufs, peakDb);
  return text;
}

}  // namespace core
