/*
 * Checks the text side of loudness handling: what ffmpeg prints is parsed into figures, and
 * figures become tag text, album values and filter arguments. Two routes are covered. One adds an
 * ebur128 branch to an encoder command and later reads its summary for ReplayGain tags; the other
 * reads a loudnorm first pass and builds the second pass's filter from it. Expected strings are
 * compared whole, so a change in rounding, argument order or filter spelling shows up here.
 */
#include "core/loudness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace core {
namespace {

// As ffmpeg 5.1 prints it: the graph is built twice, and the first build's summary is empty.
constexpr const char* kEncoderOutput = R"(size=     233kB time=00:00:20.00 bitrate=  95.5kbits/s
[Parsed_ebur128_2 @ 0x55795181d7c0] Summary:

  Integrated loudness:
    I:         -70.0 LUFS
    Threshold:   0.0 LUFS

  Sample peak:
    Peak:       -inf dBFS
video:0kB audio:225kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: 3.6%
[Parsed_ebur128_2 @ 0x55795181d7c0] Summary:

  Integrated loudness:
    I:         -32.2 LUFS
    Threshold: -42.2 LUFS

  Loudness range:
    LRA:         0.0 LU
    Threshold: -52.2 LUFS

  Sample peak:
    Peak:       -6.0 dBFS
)";

TEST(Loudness, ReadsTheLastSummaryAsGainAndLinearPeak) {
  // Both summaries are in this text, so reading the first by mistake would give -70.0 instead of
  // -32.2.
  std::optional<LoudnessMeasurement> measured = loudnessFromOutput(kEncoderOutput);
  ASSERT_TRUE(measured);
  EXPECT_DOUBLE_EQ(measured->integratedLufs, -32.2);
  // The peak is printed in dBFS but kept linear: -6.0 dBFS is 10^(-6/20), about 0.501187.
  EXPECT_NEAR(measured->samplePeak, 0.501, 0.001);
  // The gain brings the track to -18 LUFS: -18 - (-32.2) = 14.20 dB. The tag text carries no plus
  // sign, while the text for people below does.
  EXPECT_EQ(gainTagText(measured->gainDb()), "14.20 dB");
  EXPECT_EQ(peakTagText(measured->samplePeak), "0.501187");
  EXPECT_EQ(loudnessText(*measured), "-32.2 LUFS, gain +14.20 dB, peak 0.501");

  // Silence: the gate's floor and a peak of nothing.
  std::string silent(kEncoderOutput, std::string_view(kEncoderOutput).find("video:"));
  // The string is built from a pointer and a length, so it keeps what comes before "video:", which
  // is the first, empty summary. Its "-inf dBFS" has to come back as a linear peak of 0.0.
  measured = loudnessFromOutput(silent);
  ASSERT_TRUE(measured);
  EXPECT_EQ(*measured, (LoudnessMeasurement{-70.0, 0.0}));

  // Neither text yields a figure: the first has no summary at all, the second has one whose
  // loudness is not a number. Both must give nothing rather than a zero measurement.
  EXPECT_FALSE(loudnessFromOutput("size= 233kB time=00:00:20.00 bitrate= 95.5kbits/s"));
  EXPECT_FALSE(loudnessFromOutput("Summary:\n  Integrated loudness:\n    I: n/a\n"));
}

TEST(Loudness, AlbumIsTheTracksEnergyOverTheirPlayingTime) {
  // An album without tracks has no playing time to divide by, so the answer is nothing.
  EXPECT_FALSE(albumLoudness({}));
  // Equal loudness must survive unequal lengths (100 and 50), whereas the album's peak is the
  // largest of the tracks' peaks and ignores the lengths.
  const AlbumTrack same[] = {{{-20.0, 0.5}, 100}, {{-20.0, 0.9}, 50}};
  EXPECT_NEAR(albumLoudness(same)->integratedLufs, -20.0, 1e-9);
  EXPECT_DOUBLE_EQ(albumLoudness(same)->samplePeak, 0.9);
  // A track 10 LU louder over half the time: ten times the energy, averaged.
  const AlbumTrack mixed[] = {{{-10.0, 1.0}, 60}, {{-20.0, 0.1}, 60}};
  // In energy, -10 LUFS is 0.1 and -20 LUFS is 0.01. Over equal times the mean is (0.1 + 0.01) / 2
  // = 0.055, about -12.6 LUFS; averaging the decibel figures would give -15.
  EXPECT_NEAR(albumLoudness(mixed)->integratedLufs, 10 * std::log10(0.055), 1e-9);
}

TEST(Loudness, TagsOnlyWhereFfmpegWritesThem) {
  for (const FormatPreset& preset : presetCatalogue()) {
    std::optional<std::string> muxer = replayGainMuxer(preset);
    // The whole catalogue is walked, so a preset missing from this list must have no muxer. A new
    // preset that takes ReplayGain tags has to be added here too.
    const bool tagged = preset.shortName == "mp3" || preset.shortName == "mp3-160" ||
                        preset.shortName == "aiff" || preset.shortName == "flac" ||
                        preset.shortName == "ogg" || preset.shortName == "opus";
    EXPECT_EQ(muxer.has_value(), tagged) << preset.displayName;
  }
  const FormatPreset& m4a = *findPreset(presetCatalogue(), "M4A AAC High Quality(192 Kbps)");
  EXPECT_EQ(replayGainLeftOutNote(m4a),
            "ReplayGain tags left out: M4A files as ffmpeg writes them hold none");
}

TEST(Loudness, FiltersFeedTheEncoderInPlaceOfTheStream) {
  // The stream named after "-map" moves into the graph as its input, and the graph's output label
  // takes its place. Leaving the old map would send the unfiltered stream to the encoder.
  const std::vector<std::string> mapped = {"ffmpeg", "-i", "in.wav", "-map",
                                           "0:a:0",  "-f", "mp3",    "out.mp3"};
  // An empty filter with measuring on still needs a graph. A labelled output can be consumed once,
  // hence the asplit: one copy goes to the encoder, the other through ebur128 into anullsink, so
  // that it adds no output stream. The new options go before the output's name because ffmpeg
  // applies options to the file that follows them.
  std::vector<std::string> measured = withLoudnessFilters(mapped, "", true);
  EXPECT_EQ(measured,
            (std::vector<std::string>{
                "ffmpeg", "-i", "in.wav", "-map", "[tarnvox_out]", "-f", "mp3", "-filter_complex",
                "[0:a:0]asplit=2[tarnvox_out][tarnvox_measure];[tarnvox_measure]"
                "aresample,ebur128=peak=sample:framelog=verbose,anullsink",
                "out.mp3"}));
  // A template without a map of its own takes the graph's output only.
  const std::vector<std::string> unmapped = {"ffmpeg", "-i",  "in.wav", "-vn",
                                             "-f",     "ogg", "out.ogg"};
  // With a filter and no measuring there is one consumer, so no split is made.
  EXPECT_EQ(withLoudnessFilters(unmapped, "volume=2", false),
            (std::vector<std::string>{"ffmpeg", "-i", "in.wav", "-vn", "-f", "ogg",
                                      "-filter_complex", "[0:a:0]volume=2[tarnvox_out]", "-map",
                                      "[tarnvox_out]", "out.ogg"}));
  // With nothing to filter or measure, the command must come back unchanged.
  EXPECT_EQ(withLoudnessFilters(unmapped, "", false), unmapped);
}

TEST(Loudness, LoudnormFiguresAndTheInputsFormatComeBack) {
  // The input and output streams differ in rate and sample format on purpose: loudnorm works at
  // 192000 Hz, so reading the output's line would upsample the finished file.
  constexpr const char* kFirstPass = R"(Input #0, wav, from 'a.wav':
  Duration: 00:00:20.00, bitrate: 2116 kb/s
  Stream #0:0: Audio: pcm_s24le ([1][0][0][0] / 0x0001), 48000 Hz, stereo, s32 (24 bit), 2304 kb/s
Output #0, null, to 'pipe:':
  Stream #0:0: Audio: pcm_s16le, 192000 Hz, stereo, s16, 6144 kb/s
[Parsed_loudnorm_0 @ 0x55ae6da6b9c0] 
{
	"input_i" : "-32.25",
	"input_tp" : "-31.53",
	"input_lra" : "0.00",
	"input_thresh" : "-42.25",
	"output_i" : "-15.95",
	"normalization_type" : "dynamic",
	"target_offset" : "-0.05"
}
)";
  std::optional<LoudnormMeasurement> measured = loudnormFromOutput(kFirstPass);
  ASSERT_TRUE(measured);
  EXPECT_EQ(measured->sampleRate, 48000);
  EXPECT_EQ(measured->sampleFormat, "s32");
  EXPECT_FALSE(tooQuietToNormalize(*measured));
  // The measured figures go in as the text the first pass printed, without being rounded again,
  // and target_offset becomes offset. The closing aresample and aformat restore the input's 48000
  // Hz and s32.
  EXPECT_EQ(loudnormFilter(*measured),
            "loudnorm=I=-16:TP=-1.5:LRA=11:measured_I=-32.25:measured_TP=-31.53:"
            "measured_LRA=0.00:measured_thresh=-42.25:offset=-0.05:linear=true,"
            "aresample=48000,aformat=sample_rates=48000:sample_fmts=s32");

  // The figure is held as text, so silence arrives as the word "-inf" and has to be recognised
  // before a filter is built from it.
  measured->inputI = "-inf";
  EXPECT_TRUE(tooQuietToNormalize(*measured));
  // A stream description without the block of figures is not a measurement, even though the rate
  // could be read from it.
  EXPECT_FALSE(loudnormFromOutput("Input #0\n  Stream #0:0: Audio: mp3, 44100 Hz, stereo"));
}

}  // namespace
}  // namespace core
