#pragma once
// Loudness of the outputs: ReplayGain 2.0 tags measured while the encoder runs (its ebur128 filter
// on a branch of the audio that goes nowhere else), and normalising to -16 LUFS with two passes of
// its loudnorm filter. What is measured is the audio the encoder is given, before the preset's
// own rate and channel conversion.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/preset_catalogue.h"

namespace core {

// ReplayGain 2.0 plays every track as loud as -18 LUFS.
inline constexpr double kReplayGainReferenceLufs = -18.0;
// The level normalised outputs are made to.
inline constexpr double kNormalizedLufs = -16.0;

struct LoudnessMeasurement {
  double integratedLufs = 0;  // -70 for silence, the gate's floor
  double samplePeak = 0;      // linear, 1.0 at full scale
  // ReplayGain 2.0's track gain: the reference less the measured loudness.
  double gainDb() const { return kReplayGainReferenceLufs - integratedLufs; }

  bool operator==(const LoudnessMeasurement&) const = default;
};

// The last ebur128 summary in the encoder's output (ffmpeg may build its filter graph twice and
// print an empty summary for the first); nothing when there is none.
std::optional<LoudnessMeasurement> loudnessFromOutput(std::string_view output);

// "-4.71 dB" and "0.988553", as ReplayGain readers expect the tags.
std::string gainTagText(double gainDb);
std::string peakTagText(double samplePeak);

// One measured track of an album and how long it plays.
struct AlbumTrack {
  LoudnessMeasurement loudness;
  double seconds = 0;
};

// The album's loudness as the tracks' energy averaged over their playing time, and its highest
// peak. It differs from one measurement of all tracks played in a row only through the gate,
// which is applied per track here; nothing for no tracks.
std::optional<LoudnessMeasurement> albumLoudness(std::span<const AlbumTrack> tracks);

// The muxer (the template's "-f") when the preset's files hold ReplayGain tags as ffmpeg writes
// them: ID3v2 TXXX frames in MP3 and AIFF, comments in FLAC, Ogg Vorbis and Opus. Nothing for the
// others: M4A (ffmpeg writes no iTunes freeform tags), WAV, AU, AC-3, MPEG, AMR, and video rows.
std::optional<std::string> replayGainMuxer(const FormatPreset& preset);

// The note of a converted row whose target holds no ReplayGain tags.
std::string replayGainLeftOutNote(const FormatPreset& preset);

// The measured level as the fronts show it: "-20.7 LUFS, gain +2.70 dB, peak 0.411".
std::string loudnessText(const LoudnessMeasurement& loudness);

// What the first pass of loudnorm measured, with the input's rate and sample format, which the
// second pass puts back (loudnorm works at 192 kHz in double samples).
struct LoudnormMeasurement {
  std::string inputI, inputTp, inputLra, inputThresh, targetOffset;  // as loudnorm printed them
  int sampleRate = 0;
  std::string sampleFormat;  // "s16", "fltp", ...; empty when not stated
};

// Reads the first pass's output; nothing when its JSON or the input's rate is missing.
std::optional<LoudnormMeasurement> loudnormFromOutput(std::string_view output);

// True when the first pass found the input silent (or near it): there is nothing to raise.
bool tooQuietToNormalize(const LoudnormMeasurement& measured);

// The first pass: the input's first audio stream through loudnorm into nothing.
std::vector<std::string> loudnormMeasureArguments(const std::string& program,
                                                  const std::string& inputPath);

// The filters of the second pass: loudnorm with the first pass's figures, then back to the
// input's rate and sample format.
std::string loudnormFilter(const LoudnormMeasurement& measured);

// The graph withLoudnessFilters adds to measure a run without other filters. The encoder worker
// knows it, and measures such a run itself.
std::string loudnessMeasuringGraph();

// `arguments` (a conversion's) with the first audio stream of the first input taken through
// `filters` (empty for none) and, with `measure`, also into ebur128 on a branch of its own; the
// stream the encoder gets is otherwise untouched.
std::vector<std::string> withLoudnessFilters(std::vector<std::string> arguments,
                                             const std::string& filters, bool measure);

// The arguments that copy every stream of `inputPath` into `outputPath` with `muxer`, keeping the
// tags and adding `tags`. MP3 and AIFF keep ID3v2.3 as the presets write it. Ogg and Opus take
// the audio alone: ffmpeg reads their picture comment as a picture stream, which their muxer
// refuses; `pictureCommentFile` (an FFmpeg metadata file of that comment) puts it back.
std::vector<std::string> tagRemuxArguments(
    const std::string& program, const std::string& muxer, const std::string& inputPath,
    const std::string& outputPath, const std::vector<std::pair<std::string, std::string>>& tags,
    const std::string& pictureCommentFile = "");

// True for the muxers whose files keep their cover as a picture comment (Ogg, Opus).
bool coverIsComment(const std::string& muxer);

}  // namespace core
