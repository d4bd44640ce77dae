#include "core/loudness_meter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "platform/file_content.h"
#include "test_support.h"

namespace core {
namespace {

using testing_support::commandOutput;
using testing_support::shellQuoted;

struct Source {
  const char* name;
  const char* lavfi;  // what ffmpeg makes the audio of
  int rate;
  int channels;
};

// Interleaved float samples of the source, as ffmpeg decodes them.
std::vector<float> samplesOf(const std::string& wav) {
  testing_support::TemporaryFolder folder;
  const std::string raw = folder.file("samples.f32");
  commandOutput("ffmpeg -nostdin -loglevel error -y -i " + shellQuoted(wav) + " -f f32le " +
                shellQuoted(raw));
  const std::string bytes = platform::readFileContent(raw).value_or("");
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

// Measured here, and by ffmpeg's own ebur128 filter, on the same file: within 0.1 LU and 0.1 dB,
// at 48 kHz (the filter's own rate) and at the rates it has to resample.
TEST(LoudnessMeter, MeasuresAsFfmpegsEbur128FilterDoes) {
  const Source sources[] = {
      {"pink noise", "anoisesrc=c=pink:a=0.3:d=20:s=3", 48000, 2},
      {"pink noise", "anoisesrc=c=pink:a=0.5:d=20:s=4", 44100, 2},
      {"a tone that swells", "sine=f=440:d=20,volume='0.05+0.9*t/20':eval=frame", 22050, 1},
      {"a low hum under quiet noise", "sine=f=60:d=15,volume=0.7", 32000, 2},
  };
  testing_support::TemporaryFolder folder;
  for (const Source& source : sources) {
    const std::string wav = folder.file("source.wav");
    commandOutput("ffmpeg -nostdin -loglevel error -y -f lavfi -i " + shellQuoted(source.lavfi) +
                  " -ar " + std::to_string(source.rate) + " -ac " +
                  std::to_string(source.channels) + " -c:a pcm_f32le " + shellQuoted(wav));
    const std::optional<LoudnessMeasurement> ffmpeg =
        loudnessFromOutput(commandOutput("ffmpeg -nostdin -nostats -i " + shellQuoted(wav) +
                                         " -af ebur128=peak=sample -f null - 2>&1"));
    ASSERT_TRUE(ffmpeg) << source.name;

    LoudnessMeter meter(source.rate, std::vector<double>(source.channels, 1.0));
    const std::vector<float> samples = samplesOf(wav);
    // In uneven pieces, as frames come from a decoder.
    for (std::size_t at = 0; at < samples.size();) {
      const std::size_t frames =
          std::min<std::size_t>(1153, (samples.size() - at) / source.channels);
      meter.add(samples.data() + at, frames);
      at += frames * source.channels;
    }
    const LoudnessMeasurement here = meter.measurement();
    EXPECT_NEAR(here.integratedLufs, ffmpeg->integratedLufs, 0.1)
        << source.name << " at " << source.rate;
    EXPECT_NEAR(20 * std::log10(here.samplePeak), 20 * std::log10(ffmpeg->samplePeak), 0.1)
        << source.name << " at " << source.rate;
    // What the ReplayGain tags are written from reads back from the summary the worker prints.
    const std::optional<LoudnessMeasurement> read =
        loudnessFromOutput(LoudnessMeter::summaryText(here));
    ASSERT_TRUE(read);
    EXPECT_NEAR(read->integratedLufs, here.integratedLufs, 0.01);
    EXPECT_NEAR(read->samplePeak, here.samplePeak, 1e-4);
  }
}

// EBU Tech 3341's first case: a 1 kHz sine at -23 dBFS in both channels is -23 LUFS.
TEST(LoudnessMeter, ReadsTheReferenceToneAndTheGatesFloor) {
  constexpr int kRate = 48000;
  const double amplitude = std::pow(10.0, -23.0 / 20.0);
  std::vector<float> tone;
  for (int i = 0; i < kRate * 20; ++i) {
    const float sample =
        static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 1000.0 * i / kRate));
    tone.insert(tone.end(), {sample, sample});
  }
  LoudnessMeter meter(kRate, {1.0, 1.0});
  meter.add(tone.data(), tone.size() / 2);
  EXPECT_NEAR(meter.measurement().integratedLufs, -23.0, 0.05);
  EXPECT_NEAR(meter.measurement().samplePeak, amplitude, 1e-4);

  // Silence, and sound shorter than one 400 ms block, sit at the gate's floor.
  LoudnessMeter silent(kRate, {1.0, 1.0});
  const std::vector<float> zeros(kRate * 2 * 2, 0.0f);
  silent.add(zeros.data(), kRate * 2);
  EXPECT_EQ(silent.measurement(), (LoudnessMeasurement{-70.0, 0.0}));
  LoudnessMeter brief(kRate, {1.0, 1.0});
  brief.add(tone.data(), kRate * 3 / 10);
  EXPECT_EQ(brief.measurement().integratedLufs, -70.0);
  ASSERT_TRUE(loudnessFromOutput(LoudnessMeter::summaryText(silent.measurement())));
}

}  // namespace
}  // namespace core
