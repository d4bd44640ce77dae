/*
 * Builds the ffmpeg arguments and filter graphs that measure or normalise loudness, and reads the
 * figures back from ffmpeg's printed text. For ReplayGain, withLoudnessFilters adds a measuring
 * branch to a conversion, loudnessFromOutput reads its summary, and tagRemuxArguments copies the
 * file with the tags added. For normalising, the output of loudnormMeasureArguments goes through
 * loudnormFromOutput to loudnormFilter, whose text withLoudnessFilters puts into the conversion.
 * tooQuietToNormalize belongs between the two passes, as silence gives figures the second cannot
 * take. The functions share no state.
 */
#include "core/loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/encoder_command.h"

namespace core {
namespace {

// The labels of the filter graph's own pads; no input or stream is named like them.
constexpr const char* kEncodedPad = "[tarnvox_out]";
constexpr const char* kMeasuredPad = "[tarnvox_measure]";

// The number after `marker` at or after `from`, as ffmpeg prints it ("-20.7", "-inf"); nothing
// when the marker is missing or no number follows.
std::optional<double> numberAfter(std::string_view text, std::string_view marker,
                                  std::size_t from = 0) {
  std::size_t at = text.find(marker, from);
  if (at == std::string_view::npos) return std::nullopt;
  // strtod needs a terminated string, which a view does not promise, so a short piece is copied.
  // The blanks before the number count towards its 32 characters.
  std::string rest(text.substr(at + marker.size(), 32));
  const char* begin = rest.c_str();
  while (*begin == ' ' || *begin == '\t') ++begin;
  // Negative infinity carries on through the arithmetic: a peak of "-inf" dB becomes a linear 0.
  if (std::string_view(begin).starts_with("-inf")) return -HUGE_VAL;
  char* end = nullptr;
  double value = std::strtod(begin, &end);
  if (end == begin) return std::nullopt;
  return value;
}

// The value of `"key" : "value"` in loudnorm's JSON.
std::optional<std::string> jsonValue(std::string_view json, std::string_view key) {
  // The quotes are part of the search, so a key is not found inside a longer one. The value stays
  // text, to be handed back to loudnorm exactly as printed.
  std::size_t at = json.find("\"" + std::string(key) + "\"");
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t open = json.find('"', json.find(':', at) + 1);
  std::size_t close = open == std::string_view::npos ? open : json.find('"', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return std::string(json.substr(open + 1, close - open - 1));
}

// The rate and sample format of the input's first audio stream, from its listing:
// "Stream #0:0: Audio: pcm_s16le (...), 44100 Hz, stereo, s16, 1411 kb/s".
void readInputAudio(std::string_view output, LoudnormMeasurement& measured) {
  // The search is held between the input's and the output's listing; otherwise an input without
  // audio would get the rate of the output stream. Returning early leaves the rate at 0, which
  // loudnormFromOutput turns into nothing.
  std::size_t input = output.find("Input #0");
  std::size_t end = output.find("Output #0");
  std::size_t audio = output.find("Audio: ", input == std::string_view::npos ? 0 : input);
  if (audio == std::string_view::npos || (end != std::string_view::npos && audio > end)) return;
  std::size_t lineEnd = output.find_first_of("\r\n", audio);
  std::string_view line = output.substr(audio, lineEnd - audio);
  std::size_t hz = line.find(" Hz");
  if (hz == std::string_view::npos) return;
  // In "44100 Hz" the rate lies between the space before the number and the one before "Hz".
  std::size_t rateStart = line.rfind(' ', hz - 1);
  measured.sampleRate =
      std::atoi(std::string(line.substr(rateStart + 1, hz - rateStart - 1)).c_str());
  // After the rate: the channel layout, then the sample format ("s32 (24 bit)" keeps "s32").
  std::size_t layout = line.find(", ", hz);
  std::size_t format = layout == std::string_view::npos ? layout : line.find(", ", layout + 2);
  // A missing sample format is no failure: it stays empty, and loudnormFilter then leaves it out.
  if (format == std::string_view::npos) return;
  std::string_view rest = line.substr(format + 2);
  measured.sampleFormat = std::string(rest.substr(0, rest.find_first_of(" ,")));
}

}  // namespace

std::optional<LoudnessMeasurement> loudnessFromOutput(std::string_view output) {
  std::size_t summary = output.rfind("Summary:");
  if (summary == std::string_view::npos) return std::nullopt;
  // The case of the letters matters: "Integrated loudness:" holds no "I:", and the heading "Sample
  // peak:" does not match "Peak:".
  std::optional<double> integrated = numberAfter(output, "I:", summary);
  std::optional<double> peakDb = numberAfter(output, "Peak:", summary);
  if (!integrated || !peakDb) return std::nullopt;
  // Decibels to a linear peak: -6.02 dB gives 10^(-0.301), about 0.5.
  return LoudnessMeasurement{*integrated, std::pow(10.0, *peakDb / 20.0)};
}

// A positive gain has no sign here ("2.70 dB"), unlike in loudnessText ("+2.70 dB").
std::string gainTagText(double gainDb) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f dB", gainDb);
  return text;
}

std::string peakTagText(double samplePeak) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", samplePeak);
  return text;
}

// LUFS are logarithmic, so the levels go back to energies before averaging. Two tracks of 60
// seconds at -10 and -20 have energies 0.1 and 0.01, whose mean 0.055 gives -12.6 LUFS, not -15.
// The constant offset in the LUFS formula cancels out between the two conversions.
std::optional<LoudnessMeasurement> albumLoudness(std::span<const AlbumTrack> tracks) {
  if (tracks.empty()) return std::nullopt;
  double energy = 0, seconds = 0, peak = 0;
  for (const AlbumTrack& track : tracks) {
    // A track of unknown length weighs one second rather than nothing.
    const double weight = track.seconds > 0 ? track.seconds : 1.0;
    energy += weight * std::pow(10.0, track.loudness.integratedLufs / 10.0);
    seconds += weight;
    peak = std::max(peak, track.loudness.samplePeak);
  }
  return LoudnessMeasurement{10.0 * std::log10(energy / seconds), peak};
}

std::optional<std::string> replayGainMuxer(const FormatPreset& preset) {
  if (preset.kind != PresetKind::Audio) return std::nullopt;
  std::vector<std::string> arguments = commandArguments(preset.commandTemplate, {});
  auto format = std::find(arguments.begin(), arguments.end(), "-f");
  // The second test covers an "-f" that ends the template, where format[1] would lie past the end.
  if (format == arguments.end() || format + 1 == arguments.end()) return std::nullopt;
  static constexpr std::string_view kTaggedMuxers[] = {"mp3", "aiff", "flac", "ogg", "opus"};
  for (std::string_view muxer : kTaggedMuxers) {
    if (format[1] == muxer) return std::string(muxer);
  }
  return std::nullopt;
}

std::string replayGainLeftOutNote(const FormatPreset& preset) {
  // The first character of the extension, its dot, is cut off: ".wav" reads "wav files". Without
  // an extension the note says "these files".
  std::string format = preset.extension.empty() ? "these" : preset.extension.substr(1);
  return "ReplayGain tags left out: " + format + " files as ffmpeg writes them hold none";
}

std::string loudnessText(const LoudnessMeasurement& loudness) {
  char text[96];
  std::snprintf(text, sizeof text, "%.1f LUFS, gain %+.2f dB, peak %.3f", loudness.integratedLufs,
                loudness.gainDb(), loudness.samplePeak);
  return text;
}

std::optional<LoudnormMeasurement> loudnormFromOutput(std::string_view output) {
  // Works back from the last "input_i" to its opening brace and on to the closing one, so that
  // text printed around the JSON is not searched for keys.
  std::size_t json = output.rfind("\"input_i\"");
  if (json == std::string_view::npos) return std::nullopt;
  json = output.rfind('{', json);
  if (json == std::string_view::npos) return std::nullopt;
  std::string_view text = output.substr(json, output.find('}', json) - json);
  LoudnormMeasurement measured;
  // The order here must match the assignments below, which go by index.
  std::optional<std::string> values[] = {
      jsonValue(text, "input_i"), jsonValue(text, "input_tp"), jsonValue(text, "input_lra"),
      jsonValue(text, "input_thresh"), jsonValue(text, "target_offset")};
  for (const std::optional<std::string>& value : values) {
    if (!value) return std::nullopt;
  }
  measured.inputI = *values[0];
  measured.inputTp = *values[1];
  measured.inputLra = *values[2];
  measured.inputThresh = *values[3];
  measured.targetOffset = *values[4];
  readInputAudio(output, measured);
  // The second pass cannot be written without a rate, since loudnormFilter names it twice.
  if (measured.sampleRate <= 0) return std::nullopt;
  return measured;
}

bool tooQuietToNormalize(const LoudnormMeasurement& measured) {
  // loudnorm takes no measured level below -99, and "-inf" is what it prints for silence.
  std::optional<double> level = numberAfter(measured.inputI, "");
  return !level || *level < -70.0;
}

// The targets must be the same as in loudnormFilter, because the printed offset holds for them
// alone. Both spell out -16 in their text, so a change to kNormalizedLufs does not reach them.
std::vector<std::string> loudnormMeasureArguments(const std::string& program,
                                                  const std::string& inputPath) {
  return {program, "-nostats", "-i",  encoderPathArgument(inputPath),
          "-map",  "0:a:0",    "-af", "loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json",
          "-f",    "null",     "-"};
}

// With linear=true and the measured figures loudnorm can apply one constant gain rather than
// change it over time. For 44100 Hz and s16 the text ends in
// ",aresample=44100,aformat=sample_rates=44100:sample_fmts=s16".
std::string loudnormFilter(const LoudnormMeasurement& measured) {
  std::string filter = "loudnorm=I=-16:TP=-1.5:LRA=11:measured_I=" + measured.inputI +
                       ":measured_TP=" + measured.inputTp + ":measured_LRA=" + measured.inputLra +
                       ":measured_thresh=" + measured.inputThresh +
                       ":offset=" + measured.targetOffset + ":linear=true";
  const std::string rate = std::to_string(measured.sampleRate);
  filter += ",aresample=" + rate + ",aformat=sample_rates=" + rate;
  if (!measured.sampleFormat.empty()) filter += ":sample_fmts=" + measured.sampleFormat;
  return filter;
}

namespace {

// At least one of `filters` and `measure` must be given, or two pads would stand side by side with
// no filter between them; withLoudnessFilters returns before that case. Measuring alone gives
// "[0:a:0]asplit=2[tarnvox_out][tarnvox_measure];" and then the branch, which ends in anullsink
// because a filter's output may not be left open.
std::string loudnessGraph(const std::string& filters, bool measure) {
  std::string graph = "[0:a:0]" + filters;
  if (measure) {
    // The measuring branch converts to ebur128's double samples on its own, so that the
    // conversion never reaches the encoder's branch.
    graph += std::string(filters.empty() ? "" : ",") + "asplit=2" + kEncodedPad + kMeasuredPad +
             ";" + kMeasuredPad + "aresample,ebur128=peak=sample:framelog=verbose,anullsink";
  } else {
    graph += kEncodedPad;
  }
  return graph;
}

}  // namespace

// Comes from the same builder as the graph withLoudnessFilters inserts, so the two texts stay
// equal and can be compared.
std::string loudnessMeasuringGraph() {
  return loudnessGraph("", true);
}

std::vector<std::string> withLoudnessFilters(std::vector<std::string> arguments,
                                             const std::string& filters, bool measure) {
  // The last argument is taken to be the output, so a list shorter than program and output is
  // returned as it came.
  if (arguments.size() < 2 || (filters.empty() && !measure)) return arguments;
  const std::string graph = loudnessGraph(filters, measure);
  // The encoder takes the graph's output in place of the stream itself.
  bool mapped = false;
  for (std::size_t at = 0; at + 1 < arguments.size(); ++at) {
    if (arguments[at] == "-map" && arguments[at + 1] == "0:a:0") {
      arguments[at + 1] = kEncodedPad;
      mapped = true;
    }
  }
  std::vector<std::string> added = {"-filter_complex", graph};
  // A labelled pad has to be mapped. Any -map also turns off ffmpeg's own choice of streams, so
  // without other maps the output holds this audio alone.
  if (!mapped) added.insert(added.end(), {"-map", kEncodedPad});
  // ffmpeg applies options to the next file named, so these go just before the output: "ffmpeg -i
  // a.wav out.mp3" becomes "ffmpeg -i a.wav -filter_complex GRAPH -map [tarnvox_out] out.mp3".
  arguments.insert(arguments.end() - 1, added.begin(), added.end());
  return arguments;
}

bool coverIsComment(const std::string& muxer) {
  return muxer == "ogg" || muxer == "opus";
}

std::vector<std::string> tagRemuxArguments(
    const std::string& program, const std::string& muxer, const std::string& inputPath,
    const std::string& outputPath, const std::vector<std::pair<std::string, std::string>>& tags,
    const std::string& pictureCommentFile) {
  std::vector<std::string> arguments = {program, "-y", "-i", encoderPathArgument(inputPath)};
  // The comment file becomes input 1. It must be named before the mapping options, which belong to
  // the output, and its "-f" holds for this input alone.
  if (!pictureCommentFile.empty())
    arguments.insert(arguments.end(),
                     {"-f", "ffmetadata", "-i", encoderPathArgument(pictureCommentFile)});
  arguments.insert(arguments.end(), {"-map", coverIsComment(muxer) ? "0:a" : "0", "-c", "copy",
                                     "-map_metadata", "0"});
  // Input 1 exists under the same condition as above; naming it without the file would make ffmpeg
  // fail.
  if (!pictureCommentFile.empty()) arguments.insert(arguments.end(), {"-map_metadata", "1"});
  // Each pair is one argument, so spaces in a value need no quoting. ffmpeg splits at the first
  // "=", so a key must not contain one.
  for (const auto& [key, value] : tags)
    arguments.insert(arguments.end(), {"-metadata", key + "=" + value});
  if (muxer == "mp3") arguments.insert(arguments.end(), {"-id3v2_version", "3"});
  // The AIFF muxer writes no ID3v2 tag unless told to.
  if (muxer == "aiff")
    arguments.insert(arguments.end(), {"-write_id3v2", "1", "-id3v2_version", "3"});
  // The muxer is named outright, so the output path may have any extension.
  arguments.insert(arguments.end(), {"-f", muxer, encoderPathArgument(outputPath)});
  return arguments;
}

}  // namespace core
