/*
 * Converts one input file by reserving an output name, letting the encoder write a hidden partial
 * file and giving that file the reserved name only after success. convertFile leads: after the
 * claim it plans loudness, then takes either the AMR-NB path or a cover plan followed by
 * encodeWithLoudness, and at the end keeps or releases the claim. The helpers hand back a
 * FileConversionResult and leave the claim alone. The hooks go down to the measuring, picture,
 * encoding and tagging runs, so that a stop reaches whichever is going. writeAlbumTags works apart
 * from this, on an output already finished.
 */
#include "core/file_conversion.h"

#include <memory>

#include "core/amr_nb_encoder.h"
#include "core/amr_nb_file.h"
#include "core/cover_art.h"
#include "core/encoder_capabilities.h"
#include "core/encoder_command.h"
#include "core/encoder_output.h"
#include "core/encoder_runner.h"
#include "core/loudness.h"
#include "core/output_name_pattern.h"
#include "core/tag_copy.h"
#include "platform/file_content.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/temporary_file.h"

namespace core {
namespace {

// The last bytes of an encoder's output, enough to find its reason for failing.
class OutputTail {
 public:
  // Takes the whole chunk first and then cuts from the front: 8000 bytes held and 500 added make
  // 8500, so the oldest 308 go. A single chunk longer than the limit is cut to its own end in the
  // same way. The cut ignores line ends, so the first line kept may be a fragment.
  void append(std::string_view chunk) {
    text_.append(chunk);
    if (text_.size() > kKeep) text_.erase(0, text_.size() - kKeep);
  }
  const std::string& text() const { return text_; }

 private:
  static constexpr std::size_t kKeep = 8192;
  std::string text_;
};

// Tries the causes from the surest to the vaguest, and the order matters: the output text says
// nothing about a run that never started or was killed, and a write failure must be looked for
// before the status because it can come with status 0.
std::string reasonFor(const EncoderOutcome& outcome, const OutputTail& tail,
                      const std::string& encoderProgram, const std::string& writtenPath) {
  if (!outcome.started) {
    return encoderIsMissing(encoderProgram) ? std::string(kEncoderNotFound) : outcome.startError;
  }
  // Killed, its last lines are whatever it had printed before: they are not its reason.
  if (!outcome.status.exited)
    return "the encoder was ended by signal " + std::to_string(outcome.status.signal);
  if (std::optional<std::string> writeFailure = writeFailureFromOutput(tail.text()))
    return "cannot write the output: " + *writeFailure;
  // Reached with status 0 when the run was still not counted as converted and no write error was
  // printed, so the written file is missing or empty.
  if (outcome.status.code == 0) {
    // What it wrote went with its folder, removed while it ran.
    const std::string folder = platform::folderOf(writtenPath);
    // An empty folder part means there is no folder to check, so the plain reason below is given.
    if (!folder.empty() && !platform::isDirectory(folder))
      return "the output folder " + folder + " was removed during the conversion";
    return "the encoder wrote no output";
  }
  // The encoder's own words are preferred; the bare status number is the last resort when no
  // reason can be found in its output.
  std::string reason = failureReasonFromOutput(tail.text());
  if (!reason.empty()) return reason;
  return "the encoder ended with status " + std::to_string(outcome.status.code);
}

}  // namespace

bool encoderIsMissing(const std::string& encoderProgram) {
  return !platform::findProgram(encoderProgram);
}

namespace {

// One run of the encoder that writes `writtenPath`. It settles no file: the caller keeps or
// removes what the run wrote.
FileConversionResult runEncoder(const std::vector<std::string>& arguments,
                                const std::string& writtenPath, const std::string& encoderProgram,
                                const FileConversionHooks& hooks,
                                std::string* outputTail = nullptr) {
  // A hook may be empty, and calling an empty std::function throws, so its presence is tested
  // before each call.
  auto stopRequested = [&hooks] { return hooks.stopRequested && hooks.stopRequested(); };

  EncoderRun run = startEncoder(arguments);
  if (hooks.started) hooks.started(run.processId());
  // The id is reported before this check, so a stop asked for earlier, when there was no id to act
  // on, is caught here. Even then the output is read and the run finished below, so that a stopped
  // run is collected like any other.
  if (stopRequested()) stopEncoderProcess(run.processId());

  OutputTail tail;
  run.readOutput([&](std::string_view chunk) {
    if (hooks.output) hooks.output(chunk);
    tail.append(chunk);
  });
  EncoderOutcome outcome = run.finish();
  // Handed over whatever the end of the run, but it holds at most the last 8192 bytes; callers
  // that look for loudness figures find only those printed within them.
  if (outputTail) *outputTail = tail.text();

  FileConversionResult result;
  // Set before the outcome is judged, so a failed or stopped run also tells how far it came.
  result.reachedSeconds = lastReachedSecondsFromOutput(tail.text());
  // ffmpeg can end with status 0 after a failed write (a full disk with OGG), and an encoder that
  // wrote nothing has converted nothing.
  if (outcome.succeeded() && !writeFailureFromOutput(tail.text()) &&
      platform::fileSize(writtenPath).value_or(0) > 0) {
    // Success is settled before the stop is asked about: a run that completed just as the user
    // stopped it still counts as converted. The size test matters because the target may already
    // exist as an empty file made beforehand, so mere existence proves nothing.
    result.end = FileConversionEnd::Converted;
    return result;
  }
  // Asked before any failure reason is sought, as an encoder ended by a stop would otherwise be
  // reported as a failure by signal.
  if (stopRequested()) {
    result.end = FileConversionEnd::Stopped;
  } else {
    result.end = FileConversionEnd::Failed;
    result.failureReason = reasonFor(outcome, tail, encoderProgram, writtenPath);
  }
  return result;
}

// The program is asked about its codecs only when the preset wants AMR-NB; for other presets the
// first test already settles it.
bool needsOwnAmrNbEncoder(const std::string& encoderProgram, const FormatPreset& preset) {
  return preset.audioCodec == kAmrNbCodec && !encoderHasCodec(encoderProgram, kAmrNbCodec);
}

// What a run does about loudness once the first pass, if any, has measured the input.
struct LoudnessPlan {
  // When set, convertFile copies this end and the reason into its result and starts no conversion.
  std::optional<FileConversionEnd> end;  // the run ends here: stopped or failed
  std::string failureReason;
  std::string filters;  // the second pass of loudnorm, or empty
  // Independent of `filters`: the input can be measured for ReplayGain, normalised, both or
  // neither.
  bool measure = false;
  std::string note;
};

// The encoder program decodes; the frames are encoded here into the output's partial file.

FileConversionResult encodeWithOwnAmrNbEncoder(const std::string& encoderProgram,
                                               const std::string& inputPath,
                                               const ReservedOutput& output,
                                               const FileConversionHooks& hooks,
                                               const LoudnessPlan& loudness) {
  // The decoded samples go to a file of their own, since the partial file is to receive the
  // encoded frames.
  std::string samplesPath = amrNbSamplesPathFor(output.path());
  std::string tail;
  FileConversionResult result =
      runEncoder(withLoudnessFilters(amrNbPcmArguments(encoderProgram, inputPath, samplesPath),
                                     loudness.filters, loudness.measure),
                 samplesPath, encoderProgram, hooks, &tail);
  // Taken from the decoding run's output now, because `result` is started afresh below; it is
  // passed on only if the frames are written too.
  std::optional<LoudnessMeasurement> measured =
      loudness.measure ? loudnessFromOutput(tail) : std::nullopt;
  // If the decoding failed or was stopped, its result goes back unchanged, with its own reason.
  if (result.end == FileConversionEnd::Converted) {
    std::string error;
    std::unique_ptr<AmrNbFrameEncoder> encoder = createAmrNbFrameEncoder(&error);
    // No encoder process runs during this step, so the stop hook itself is passed in. When no
    // frame encoder could be made, its error takes the place of the writing result and follows the
    // same failure branch.
    AmrNbFileResult written =
        encoder ? writeAmrNbFile(samplesPath, output.partialPath(), *encoder, hooks.stopRequested)
                : AmrNbFileResult{AmrNbFileEnd::Failed, error};
    // Clears what the decoding run reported, including the seconds it reached, so that the result
    // speaks of the frame encoding alone.
    result = FileConversionResult{};
    switch (written.end) {
      case AmrNbFileEnd::Written:
        result.end = FileConversionEnd::Converted;
        result.loudness = measured;
        break;
      case AmrNbFileEnd::Stopped:
        result.end = FileConversionEnd::Stopped;
        break;
      case AmrNbFileEnd::Failed:
        result.end = FileConversionEnd::Failed;
        result.failureReason = written.failureReason;
        break;
    }
  }
  // Both the decoding and the encoding branches come through here, so the sample file does not
  // outlive the call.
  platform::removeFile(samplesPath);
  return result;
}

// What a run adds of a cover, with the scratch files that must outlive the run.
struct CoverPlan {
  // Its path may name a file held in `scratch`, so the plan has to live until the encoder has
  // finished reading.
  AddedCover added;
  std::vector<platform::TemporaryFile> scratch;
  std::string note;  // why a cover was left out
  // A stop is kept apart from `note`: a cover left out lets the conversion go on, while a stop
  // ends it.
  bool stopped = false;
};

std::string leftOut(const std::string& why) {
  return "cover left out: " + why;
}

// The picture comment of `picture`, in a metadata file the encoder reads as a second input.
void addPictureComment(std::string_view picture, const std::string& pictureName, CoverPlan& plan) {
  // No comment comes back for data that is not a JPEG or PNG picture; the plan then keeps no
  // cover, only a note, and the conversion carries on.
  std::optional<std::string> comment = pictureComment(picture);
  if (!comment) {
    plan.note = leftOut(pictureName + " is not a JPEG or PNG picture");
    return;
  }
  std::string error;
  std::optional<platform::TemporaryFile> file = platform::TemporaryFile::create(".txt", &error);
  if (!file || !file->write(metadataFileWithTag("METADATA_BLOCK_PICTURE", *comment), &error)) {
    plan.note = leftOut("cannot write a temporary file: " + error);
    return;
  }
  // The path is read before the next line moves the file away.
  plan.added = {AddedCover::Kind::MetadataFile, file->path()};
  // The plan takes over the file; left as a local, it would be gone on return, before the encoder
  // could open it.
  plan.scratch.push_back(std::move(*file));
}

// Copies the source's picture out with the encoder program (whose readers the probe used too).
void addSourcePictureComment(const std::string& encoderProgram, const std::string& inputPath,
                             int stream, const FileConversionHooks& hooks, CoverPlan& plan) {
  // Works in two steps: the encoder copies the picture into a temporary file, then its bytes
  // become the picture comment in a second one. Only the second is kept in the plan, as the
  // picture file is no longer needed once read. Trouble along the way ends in a note rather than a
  // failed conversion.
  std::string error;
  std::optional<platform::TemporaryFile> picture =
      platform::TemporaryFile::create(".picture", &error);
  if (!picture) {
    plan.note = leftOut("cannot write a temporary file: " + error);
    return;
  }
  EncoderRun run =
      startEncoder(pictureExtractionArguments(encoderProgram, inputPath, stream, picture->path()));
  // The caller learns this run's id as well, so a stop asked for during the copy can reach it.
  if (hooks.started) hooks.started(run.processId());
  auto stopRequested = [&hooks] { return hooks.stopRequested && hooks.stopRequested(); };
  if (stopRequested()) stopEncoderProcess(run.processId());
  // The output is of no use here but is still read to its end, as a process whose output nobody
  // takes can block on a full pipe.
  run.readOutput([](std::string_view) {});
  const bool copied = run.finish().succeeded();
  // Comes before the look at the file, so that a copy cut short by a stop is not noted as an
  // unreadable picture.
  if (stopRequested()) {
    plan.stopped = true;
    return;
  }
  // The size is checked before the content is read, so an oversized picture is never loaded into
  // memory. A picture of exactly kCoverByteLimit bytes still passes.
  const std::uint64_t size = platform::fileSize(picture->path()).value_or(0);
  if (!copied || size == 0) {
    plan.note = leftOut("the source's picture could not be read");
  } else if (size > kCoverByteLimit) {
    plan.note = kCoverOverLimitNote;
  } else if (std::optional<std::string> bytes = platform::readFileContent(picture->path())) {
    addPictureComment(*bytes, "the source's picture", plan);
  } else {
    plan.note = leftOut("the source's picture could not be read");
  }
}

// A folder without art is no loss worth telling, so it leaves no note; art that is found but
// cannot be used does.
void addFolderArt(const std::string& inputPath, const FormatPreset& preset, CoverPlan& plan) {
  std::optional<std::string> art = folderArtFor(inputPath);
  if (!art) return;
  const std::string name = platform::fileNameOf(*art);
  // A size that cannot be told counts as 0 and passes this test; the read below then reports the
  // trouble.
  if (platform::fileSize(*art).value_or(0) > kCoverByteLimit) {
    plan.note = kCoverOverLimitNote;
    return;
  }
  std::optional<std::string> bytes = platform::readFileContent(*art);
  if (!bytes) {
    plan.note = leftOut(name + " cannot be read");
    return;
  }
  if (preset.keeps == KeptMetadata::TagsAndCoverComment) {
    addPictureComment(*bytes, name, plan);
    return;
  }
  // The shape is needed for the picture's type, which goes to the encoder with the file, and it
  // also turns away data that is neither JPEG nor PNG.
  std::optional<PictureShape> shape = pictureShape(*bytes);
  if (!shape) {
    plan.note = leftOut(name + " is not a JPEG or PNG picture");
    return;
  }
  // Names the user's own picture file, which is why it is not put among the scratch files.
  plan.added = {AddedCover::Kind::PictureFile, *art, shape->type};
}

CoverPlan planCover(const std::string& encoderProgram, const FormatPreset& preset,
                    const std::string& inputPath, const SourceFacts& facts,
                    const CoverOptions& options, const FileConversionHooks& hooks) {
  CoverPlan plan;
  if (!holdsCover(preset.keeps)) return plan;
  // Set first so that it stands when nothing else happens; a problem with a usable cover of the
  // same source replaces it below.
  if (!facts.oversizeCoverStreams.empty()) plan.note = kCoverOverLimitNote;
  if (!facts.coverStreams.empty()) {
    // Attached-picture targets map the source's streams themselves.
    if (preset.keeps == KeptMetadata::TagsAndCoverComment)
      addSourcePictureComment(encoderProgram, inputPath, facts.coverStreams.front(), hooks, plan);
  } else if (facts.oversizeCoverStreams.empty() && options.embedFolderArt) {
    // Folder art is for a source with no cover at all: one whose only cover is over the limit gets
    // the note, not the folder's picture in its place.
    addFolderArt(inputPath, preset, plan);
  }
  return plan;
}

// Empty notes add nothing, so callers need not check. "a" followed by "b" gives "a; b", and "a"
// added to an empty text stays "a".
void addNote(std::string& notes, const std::string& note) {
  if (note.empty()) return;
  if (!notes.empty()) notes += "; ";
  notes += note;
}

// The first pass of normalising, when asked: the input measured by loudnorm.
LoudnessPlan planLoudness(const std::string& encoderProgram, const FormatPreset& preset,
                          const std::string& inputPath, const LoudnessOptions& options,
                          const FileConversionHooks& hooks) {
  LoudnessPlan plan;
  if (preset.kind != PresetKind::Audio) return plan;
  // Set before the early return below, so that ReplayGain measuring works without normalising; it
  // also stays set when a silent source is left as it is.
  plan.measure = options.writeReplayGain;
  if (!options.normalize) return plan;
  auto stopRequested = [&hooks] { return hooks.stopRequested && hooks.stopRequested(); };
  EncoderRun run = startEncoder(loudnormMeasureArguments(encoderProgram, inputPath));
  if (hooks.started) hooks.started(run.processId());
  if (stopRequested()) stopEncoderProcess(run.processId());
  // Without progress lines the output is the input's listing and loudnorm's figures; a listing
  // of many tags is kept within bounds.
  constexpr std::size_t kKeep = 1 << 20;
  std::string output;
  run.readOutput([&](std::string_view chunk) {
    // The limit of 1,048,576 bytes is tested before adding, so the text can pass it by part of one
    // chunk. Later output is dropped but still read, which lets the run come to its end.
    if (output.size() < kKeep) output.append(chunk);
  });
  EncoderOutcome outcome = run.finish();
  if (stopRequested()) {
    plan.end = FileConversionEnd::Stopped;
    return plan;
  }
  // Figures count only from a run that succeeded, so what a broken run printed never shapes the
  // filter.
  std::optional<LoudnormMeasurement> measured =
      outcome.succeeded() ? loudnormFromOutput(output) : std::nullopt;
  if (!measured) {
    plan.end = FileConversionEnd::Failed;
    // Narrows the text to its last 8192 bytes, the form reasonFor takes. The written path is empty
    // because measuring writes no file.
    OutputTail tail;
    tail.append(output);
    plan.failureReason = "cannot measure the loudness: " +
                         (outcome.succeeded() ? std::string("loudnorm printed no figures")
                                              : reasonFor(outcome, tail, encoderProgram, ""));
    return plan;
  }
  if (tooQuietToNormalize(*measured)) {
    // Not a failure: the conversion goes on without filters, and this note ends up in the result.
    plan.note = "not normalised: the source is silent";
    return plan;
  }
  plan.filters = loudnormFilter(*measured);
  return plan;
}

// The conversion through the plan's filters. A target that holds ReplayGain tags is encoded into
// a second hidden file, which a stream copy with the tags then writes into the reserved partial
// file (locked, so that keeping or releasing it works as for any run).
FileConversionResult encodeWithLoudness(const std::string& encoderProgram,
                                        const FormatPreset& preset, const std::string& inputPath,
                                        const ReservedOutput& output, const SourceFacts& facts,
                                        const AddedCover& cover, const FileConversionHooks& hooks,
                                        const LoudnessPlan& plan) {
  // Decides between one step and two. Without a muxer the encoder writes straight into the partial
  // file; with one it writes the staging file, and the tagging copy fills the partial file.
  const std::optional<std::string> muxer = plan.measure ? replayGainMuxer(preset) : std::nullopt;
  std::string encodedPath = output.partialPath();
  std::optional<platform::ExclusiveFile> staging;
  if (muxer) {
    // Built from the partial path rather than the output's, so the staging file gets a name
    // different from both.
    encodedPath = partialPathFor(output.partialPath());
    staging.emplace(platform::createFileExclusively(encodedPath, true));
    if (staging->outcome != platform::ExclusiveFile::Outcome::Created) {
      FileConversionResult result;
      // `end` is left at its default, Failed. Nothing is removed here, as a file that has the name
      // already is not this run's.
      result.failureReason =
          "cannot create the file " + encodedPath + ": " +
          (staging->outcome == platform::ExclusiveFile::Outcome::NameTaken ? "it exists"
                                                                           : staging->error);
      return result;
    }
  }
  std::string tail;
  FileConversionResult result = runEncoder(
      withLoudnessFilters(
          conversionArguments(encoderProgram, preset, inputPath, encodedPath, facts, cover),
          plan.filters, plan.measure),
      encodedPath, encoderProgram, hooks, &tail);
  if (result.end == FileConversionEnd::Converted && plan.measure) {
    result.loudness = loudnessFromOutput(tail);
    if (!result.loudness) {
      // Missing figures do not undo a good conversion; the output is kept and the user told.
      addNote(result.note, "loudness not measured: ffmpeg printed no figures");
    } else if (!muxer) {
      // The figures stay in the result although this target cannot hold them as tags.
      addNote(result.note, replayGainLeftOutNote(preset));
    }
  }
  if (result.end == FileConversionEnd::Converted && muxer) {
    // Stays empty when no figures were found. The copy is made all the same, since the encoded
    // audio lies in the staging file and must still reach the partial one.
    std::vector<std::pair<std::string, std::string>> tags;
    if (result.loudness) {
      tags = {{"REPLAYGAIN_TRACK_GAIN", gainTagText(result.loudness->gainDb())},
              {"REPLAYGAIN_TRACK_PEAK", peakTagText(result.loudness->samplePeak)}};
    }
    // A copy in this process takes moments: a stop is looked for before it only.
    FileConversionResult tagged;
    // Stands for the in-process copy, which reports only an error; the other branches overwrite
    // it.
    tagged.end = FileConversionEnd::Converted;
    if (hooks.stopRequested && hooks.stopRequested()) {
      tagged.end = FileConversionEnd::Stopped;
    } else if (canCopyTagsInProcess()) {
      if (std::optional<std::string> error =
              copyWithTagsInProcess(*muxer, encodedPath, output.partialPath(), tags)) {
        tagged.end = FileConversionEnd::Failed;
        tagged.failureReason = *error;
      }
    } else {
      // The metadata file with the cover comment is given to this run too; a cover of another kind
      // adds no second input. The hooks see it as a further run with an id of its own.
      tagged = runEncoder(
          tagRemuxArguments(encoderProgram, *muxer, encodedPath, output.partialPath(), tags,
                            cover.kind == AddedCover::Kind::MetadataFile ? cover.path : ""),
          output.partialPath(), encoderProgram, hooks);
    }
    if (tagged.end != FileConversionEnd::Converted) {
      // The copy's own progress would mislead, so the point the encoding reached is reported
      // instead.
      tagged.reachedSeconds = result.reachedSeconds;
      if (tagged.end == FileConversionEnd::Failed)
        tagged.failureReason = "cannot write the ReplayGain tags: " + tagged.failureReason;
      // Replaces the whole result, dropping the loudness and notes of an encoding that will not be
      // kept. After a good copy the encoding's result stands.
      result = std::move(tagged);
    }
  }
  // The identity is compared so that a file somebody else has put under this name meanwhile is
  // left alone.
  if (staging) platform::removeFileIfIdentical(encodedPath, staging->file->identity());
  return result;
}

FileConversionResult notRegularFile() {
  FileConversionResult result;
  result.failureReason = kNotRegularFile;
  return result;
}

}  // namespace

FileConversionResult convertFile(const std::string& encoderProgram, const FormatPreset& preset,
                                 const std::string& inputPath, const OutputTarget& target,
                                 const SourceFacts& facts, const FileConversionHooks& hooks,
                                 const CoverOptions& covers, const LoudnessOptions& loudness) {
  // A FIFO or a device could keep the encoder waiting for good.
  if (platform::isSpecialFile(inputPath)) return notRegularFile();
  // Folders are made only while `madeBelow` itself still exists; if it has gone, nothing is
  // created here and the claim deals with the missing folder.
  if (!target.madeBelow.empty() && platform::isDirectory(target.madeBelow) &&
      !platform::isDirectory(target.folder) && !platform::createFolders(target.folder)) {
    FileConversionResult result;
    result.failureReason = "cannot create the folder " + target.folder;
    return result;
  }
  // Claimed before the first encoder run, so the name is held during measuring too. From here on
  // the steps share one way down to release or keep; a return added in between would pass both by.
  OutputClaim claim = target.reservations.claim(
      target.folder, inputPath, outputExtension(preset.extension, target.lowerCaseExtension),
      target.preferredPath, target.baseName);
  if (!claim.output) {
    FileConversionResult result;
    result.failureReason = claim.error;
    return result;
  }
  ReservedOutput& output = *claim.output;
  if (hooks.outputChosen) hooks.outputChosen(output.path(), output.partialPath());

  FileConversionResult result;
  // The stop and failure of the measuring pass come back in the plan instead of returning, so that
  // the claim is still released below.
  const LoudnessPlan plan = planLoudness(encoderProgram, preset, inputPath, loudness, hooks);
  if (plan.end) {
    result.end = *plan.end;
    result.failureReason = plan.failureReason;
  } else if (needsOwnAmrNbEncoder(encoderProgram, preset)) {
    result = encodeWithOwnAmrNbEncoder(encoderProgram, inputPath, output, hooks, plan);
    // This path plans no cover, and measured figures can only be reported, not written, hence the
    // note.
    if (result.loudness) addNote(result.note, replayGainLeftOutNote(preset));
  } else {
    // Must stay in scope until encodeWithLoudness returns, as the encoder reads the scratch files
    // it owns.
    CoverPlan cover = planCover(encoderProgram, preset, inputPath, facts, covers, hooks);
    if (cover.stopped) {
      result.end = FileConversionEnd::Stopped;
    } else {
      result = encodeWithLoudness(encoderProgram, preset, inputPath, output, facts, cover.added,
                                  hooks, plan);
      // Puts the cover's note ahead of the encoding's; the loudness plan's comes last, as in
      // "cover left out: ...; not normalised: the source is silent".
      std::string notes = std::move(cover.note);
      addNote(notes, result.note);
      result.note = std::move(notes);
    }
  }
  addNote(result.note, plan.note);
  // Set before the outcome is looked at, so failed and stopped runs also carry the reserved name;
  // it is also what the name after keep() is compared with.
  result.outputPath = output.path();
  if (result.end != FileConversionEnd::Converted) {
    output.release();
    return result;
  }
  std::string error;
  // The conversion itself succeeded, but without its name the output does not count, so the end
  // turns to Failed.
  if (!output.keep(&error)) {
    result.end = FileConversionEnd::Failed;
    result.failureReason = error;
    return result;
  }
  // Another program took the name during the conversion: the output went to the next free one.
  if (output.path() != result.outputPath) {
    result.outputPath = output.path();
    // Called a second time for the same run, so a caller must let the later path replace the
    // earlier one.
    if (hooks.outputChosen) hooks.outputChosen(output.path(), output.partialPath());
  }
  result.outputSize = platform::fileSize(output.path()).value_or(0);
  return result;
}

FileConversionResult convertFile(const std::string& encoderProgram, const FormatPreset& preset,
                                 const std::string& inputPath, const OutputTarget& target,
                                 const FileConversionHooks& hooks, const CoverOptions& covers,
                                 const LoudnessOptions& loudness) {
  // Checked before the probe, which would wait on a FIFO as the encoder would.
  if (platform::isSpecialFile(inputPath)) return notRegularFile();
  // Left empty for a preset that keeps neither tags nor covers, which saves the probe.
  SourceFacts facts;
  if (preset.keeps != KeptMetadata::None)
    facts = sourceFactsFromMediaInfo(probeMediaInfo(encoderProgram, inputPath));
  return convertFile(encoderProgram, preset, inputPath, target, facts, hooks, covers, loudness);
}

std::string writeAlbumTags(const std::string& encoderProgram, const FormatPreset& preset,
                           const std::string& outputPath, const LoudnessMeasurement& album) {
  const std::optional<std::string> muxer = replayGainMuxer(preset);
  if (!muxer) return replayGainLeftOutNote(preset);
  const std::vector<std::pair<std::string, std::string>> tags = {
      {"REPLAYGAIN_ALBUM_GAIN", gainTagText(album.gainDb())},
      {"REPLAYGAIN_ALBUM_PEAK", peakTagText(album.samplePeak)}};
  // Decides how the copy is made and whether the cover needs the extra step below.
  const bool inProcess = canCopyTagsInProcess();
  // The encoder program reads the output's picture comment back as a picture: it is made into a
  // comment again.
  CoverPlan cover;
  if (!inProcess && coverIsComment(*muxer)) {
    SourceFacts facts = sourceFactsFromMediaInfo(probeMediaInfo(encoderProgram, outputPath));
    if (!facts.coverStreams.empty()) {
      // Empty hooks mean this run cannot be stopped, so the plan ends with either a metadata file
      // or a note.
      addSourcePictureComment(encoderProgram, outputPath, facts.coverStreams.front(), {}, cover);
      // Gives up before anything is written: going on would lose the cover of a finished output.
      // The note serves as the reason.
      if (cover.added.kind != AddedCover::Kind::MetadataFile) return cover.note;
    }
  }
  const std::string partial = partialPathFor(outputPath);
  // Fails if the name is taken, so a file left there by something else is neither overwritten nor
  // removed.
  platform::ExclusiveFile made = platform::createFileExclusively(partial, true);
  if (made.outcome != platform::ExclusiveFile::Outcome::Created)
    return "cannot create the file " + partial + ": " +
           (made.outcome == platform::ExclusiveFile::Outcome::NameTaken ? "it exists" : made.error);
  FileConversionResult run;
  if (inProcess) {
    const std::optional<std::string> error =
        copyWithTagsInProcess(*muxer, outputPath, partial, tags);
    run.end = error ? FileConversionEnd::Failed : FileConversionEnd::Converted;
    run.failureReason = error.value_or("");
  } else {
    // The cover path is empty when the output has no picture comment to carry over.
    run = runEncoder(
        tagRemuxArguments(encoderProgram, *muxer, outputPath, partial, tags, cover.added.path),
        partial, encoderProgram, {});
  }
  // Holds the rename's error only. The output is replaced just after a complete copy, so until
  // then it stays as it was.
  std::string error;
  if (run.end == FileConversionEnd::Converted && platform::renameFile(partial, outputPath, &error))
    return {};
  // Reached when either the copy or the rename failed; the copy is then of no use.
  platform::removeFileIfIdentical(partial, made.file->identity());
  // A converted run here means the rename failed, so its error is the reason; otherwise the copy's
  // own is.
  return run.end == FileConversionEnd::Converted ? error : run.failureReason;
}

// For "/music/song.amr" this gives "/music/.song.amr.pcm". The output's extension is kept, so
// names that differ only there do not share a sample file.
std::string amrNbSamplesPathFor(const std::string& outputPath) {
  return platform::joinPath(platform::folderOf(outputPath),
                            "." + platform::fileNameOf(outputPath) + ".pcm");
}

}  // namespace core
