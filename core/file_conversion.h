#pragma once
// Converting one file with one run of the encoder, under the rules every front keeps: the output's
// name is reserved on disk before the encoder starts, the encoder writes a hidden partial file
// that takes the name only once the run has succeeded, a run that fails or is stopped leaves
// nothing behind (and removes only files it made itself), and a failure carries a reason.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/loudness.h"
#include "core/output_reservation.h"
#include "core/preset_catalogue.h"
#include "core/source_facts.h"

namespace core {

// What the caller follows of a run; each hook may be left empty.
struct FileConversionHooks {
  // The output's name once it is reserved, and the partial file the encoder writes until the run
  // has finished (its size shows how far the run has come).
  std::function<void(const std::string& outputPath, const std::string& partialPath)> outputChosen;
  // The encoder's process id once it runs, 0 when it could not start.
  std::function<void(std::uint32_t processId)> started;
  // Each chunk of the encoder's output, exactly as read.
  std::function<void(std::string_view chunk)> output;
  // Whether the run is to stop: asked once the id is known (a stop that came before it found
  // nothing to stop) and again when the encoder has ended.
  std::function<bool()> stopRequested;
};

// Where the output goes.
struct OutputTarget {
  OutputReservations& reservations;
  std::string folder;         // ends with a separator
  std::string preferredPath;  // a name chosen before (OutputReservations::chooseName), or empty
  // When `folder` lies below this one (the folder structure is kept), the folders between them
  // are made as needed; this one never is, so that an output folder that has gone (an unmounted
  // drive) is not made anew. Empty when `folder` is the output folder itself.
  std::string madeBelow = {};
  // The base name the naming pattern made; the input's own when none.
  NamedBaseName baseName = std::nullopt;
  bool lowerCaseExtension = false;  // the catalogue's extension in lower case
};

// How a run fills a target that holds a cover.
struct CoverOptions {
  // A source without a cover of its own gets the art of its folder (folderArtFor).
  bool embedFolderArt = false;
};

// What a run does about loudness (audio presets only; video rows are converted as they are).
struct LoudnessOptions {
  // Measures the audio while it is encoded and writes ReplayGain 2.0 track tags into targets
  // that hold them (replayGainMuxer), with a stream-copy run of the encoder into the partial file
  // before it takes its name; the other targets get a note. The encoder first writes a second
  // hidden file beside the partial one, removed however the run ends.
  bool writeReplayGain = false;
  // Normalises the output to -16 LUFS: a first run of the encoder measures the input with
  // loudnorm, the conversion then applies it with those figures at the input's own rate and
  // sample format.
  bool normalize = false;
};

enum class FileConversionEnd { Converted, Failed, Stopped };

struct FileConversionResult {
  FileConversionEnd end = FileConversionEnd::Failed;
  std::string outputPath;                // the reserved name; empty when none could be reserved
  std::uint64_t outputSize = 0;          // when converted
  std::string failureReason;             // when failed: the encoder's reason, or how it ended
  std::optional<double> reachedSeconds;  // where the encoder's last progress line stood
  // When converted: what the output lacks that the user would expect, e.g. a cover over the
  // size limit; empty when nothing.
  std::string note;
  // When converted with writeReplayGain: the loudness of the audio the encoder was given.
  std::optional<LoudnessMeasurement> loudness = std::nullopt;
};

// The reasons of the failures found before the encoder has a say.
inline constexpr std::string_view kNotRegularFile = "not a regular file";
inline constexpr std::string_view kEncoderNotFound =
    "ffmpeg was not found; install it with: apt install ffmpeg";

// True when `encoderProgram` is neither a program file nor found on PATH.
bool encoderIsMissing(const std::string& encoderProgram);

// Runs the preset's argument vector for `inputPath`, writing to a name reserved in the target.
// Only a run that ended with status 0 and reported no write error counts as converted. `facts`,
// from the caller's probe of the input, say how its tags and covers are carried over.
// The AMR row, where the encoder program has no AMR-NB encoder, has the program decode the input
// to a hidden raw sample file beside the output and encodes that itself into the partial file;
// the sample file is removed in every case, and the hooks see the decoding run.
// An Ogg Vorbis or Opus target gets the source's first cover from a short run of the encoder
// program that copies it out (the hooks see that run too); that picture and the picture comment
// made of it lie in the system's temporary folder while the conversion runs, and are removed
// however it ends.
FileConversionResult convertFile(const std::string& encoderProgram, const FormatPreset& preset,
                                 const std::string& inputPath, const OutputTarget& target,
                                 const SourceFacts& facts, const FileConversionHooks& hooks,
                                 const CoverOptions& covers = {},
                                 const LoudnessOptions& loudness = {});

// The same for a caller that holds no facts of the input: for a preset that keeps tags or covers,
// they are read first from the encoder program's own probe of the input (one more short run).
FileConversionResult convertFile(const std::string& encoderProgram, const FormatPreset& preset,
                                 const std::string& inputPath, const OutputTarget& target,
                                 const FileConversionHooks& hooks, const CoverOptions& covers = {},
                                 const LoudnessOptions& loudness = {});

// Adds ReplayGain album gain and peak to the finished output at `outputPath`, whose preset holds
// the tags (replayGainMuxer): a stream copy, keeping every tag, into its hidden partial file, which
// then replaces it. Empty when done, else the reason; the output is then as it was.
std::string writeAlbumTags(const std::string& encoderProgram, const FormatPreset& preset,
                           const std::string& outputPath, const LoudnessMeasurement& album);

// The hidden raw sample file beside `outputPath` that the AMR row decodes into.
std::string amrNbSamplesPathFor(const std::string& outputPath);

}  // namespace core
