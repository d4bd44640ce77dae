#include "cli/convert_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "appfiles/application_files.h"
#include "cli/command_line.h"
#include "cli/command_line_rows.h"
#include "cli/conversion_report.h"
#include "cli/failure_lines.h"
#include "cli/offered_presets.h"
#include "cli/preset_choice.h"
#include "cli/printable_text.h"
#include "cli/progress_display.h"
#include "cli/shown_paths.h"
#include "core/conversion_batch.h"
#include "core/encoder_command.h"
#include "core/encoder_workers.h"
#include "core/file_conversion.h"
#include "core/folder_tree.h"
#include "core/media_probe.h"
#include "core/output_folder.h"
#include "core/preset_adjustment.h"
#include "core/preset_catalogue.h"
#include "core/probe_pool.h"
#include "platform/files.h"
#include "platform/interrupt_watch.h"
#include "platform/paths.h"
#include "platform/terminal.h"

namespace cli {
namespace {

constexpr std::chrono::seconds kInterruptedExitDeadline{5};

int badArguments(const std::string& message, const std::string& hint = "") {
  std::fprintf(stderr, "%s: %s\n", kProgramName, printable(message).c_str());
  if (!hint.empty()) std::fprintf(stderr, "%s\n", hint.c_str());
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgramName);
  return kBadArguments;
}

// The preset the command line names, or the exit status of the message that said why none fits.
struct NamedPreset {
  const core::FormatPreset* preset = nullptr;
  int status = kAllConverted;
};

NamedPreset findNamedPreset(std::span<const core::FormatPreset> presets,
                            const std::string& spelling, bool videoToo) {
  PresetChoice choice = choosePreset(
      presets, spelling, videoToo ? PresetKinds::AudioAndVideo : PresetKinds::AudioOnly);
  if (choice.preset) return {choice.preset};
  return {nullptr,
          badArguments(choice.error, "The presets are listed by: " + std::string(kProgramName) +
                                         " --list-presets [--all]")};
}

void warn(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgramName, printable(message).c_str());
}

// The files to convert, or, when there are none, the exit status of the message that said why.
struct FilesToConvert {
  std::vector<core::AddedFile> files;
  int status = kAllConverted;
};

// The files in the order given: with -r, a folder stands for the audio files of its whole tree.
FilesToConvert filesToConvert(const CommandLine& line,
                              std::shared_ptr<const core::MediaProber> prober) {
  if (!line.recursive) {
    FilesToConvert given;
    for (const std::string& path : line.files) {
      if (platform::isDirectory(path)) {
        return {{}, badArguments(path + " is a folder; use -r to convert the files in it")};
      }
      given.files.push_back({path, ""});
    }
    return given;
  }
  core::AddedFiles added = core::filesForAddedPaths(line.files);
  for (const std::string& problem : added.problems) warn("cannot read the folder " + problem);
  std::vector<core::ProbedFile> kept = core::probeAndKeepAddedFiles(
      added.files, std::move(prober), core::ProbePool::defaultWorkerCount());
  std::vector<core::AddedFile> files;
  std::set<std::string> foldersWithAudio;
  for (const core::ProbedFile& file : kept) {
    files.push_back(file.file);
    foldersWithAudio.insert(file.file.addedFromFolder);
  }
  // A folder whose files an earlier argument already listed is not one without sound.
  auto holdsAListedFile = [&](const std::string& folder) {
    const std::string prefix = platform::withTrailingSeparator(folder);
    return std::any_of(files.begin(), files.end(),
                       [&](const core::AddedFile& file) { return file.path.starts_with(prefix); });
  };
  for (const std::string& path : line.files) {
    if (!platform::isDirectory(path) || foldersWithAudio.count(path)) continue;
    warn(holdsAListedFile(path) ? "the audio files in " + path + " were already listed"
                                : "no audio files in " + path);
  }
  const int status = files.empty() ? kSomeFailed : kAllConverted;
  return {std::move(files), status};
}

// How the run's files ended: the batch's counts, and the files a stop kept from starting.
struct RunCounts {
  core::BatchCounts batch;
  std::vector<int> notStarted;  // rows, in input order
};

// The first line of a conversion run that is not quiet; `outputFolder` is empty when each output
// goes beside its input.
std::string startLine(std::size_t fileCount, const std::string& outputFolder) {
  const std::string files =
      "Converting " + std::to_string(fileCount) + (fileCount == 1 ? " file" : " files");
  if (outputFolder.empty())
    return files + (fileCount == 1 ? " beside its source" : ", each beside its source");
  return files + " into " + printable(outputFolder);
}

// The last line of every conversion run.
std::string summaryLine(const RunCounts& counts) {
  const core::BatchCounts& batch = counts.batch;
  const std::size_t skipped =
      static_cast<std::size_t>(batch.stopped + batch.outputExists) + counts.notStarted.size();
  std::string line = std::to_string(batch.converted) + " converted, " +
                     std::to_string(batch.failed + batch.skipped) + " failed, " +
                     std::to_string(skipped) + " skipped";
  // Said only when there is one, so that the usual line stays as it was.
  if (batch.endedEarly > 0)
    line += ", " + std::to_string(batch.endedEarly) +
            (batch.endedEarly == 1 ? " source ended early" : " sources ended early");
  return line;
}

void reportInterruption(const RunCounts& counts) {
  const core::BatchCounts& batch = counts.batch;
  int total = batch.converted + batch.failed + batch.skipped + batch.stopped +
              static_cast<int>(counts.notStarted.size()) + batch.outputExists;
  std::fprintf(stderr,
               "%s: interrupted: %d of %d files converted; the running conversions were stopped "
               "and their partial output removed.\n",
               kProgramName, batch.converted, total);
}

// Which rows have ended, from the batch's events; the end's counts.
class RunLedger {
 public:
  explicit RunLedger(std::size_t rows) : ended_(rows, false) {}

  void note(const core::BatchEvent& event) {
    using Kind = core::BatchEventKind;
    std::lock_guard lock(mutex_);
    switch (event.kind) {
      case Kind::OutputChosen:
      case Kind::Progress:
        break;
      case Kind::Ended:
        counts_ = event.counts;
        break;
      default:
        ended_.at(event.row) = true;
        break;
    }
  }

  // The end's counts, with the rows that never started.
  RunCounts close() {
    std::lock_guard lock(mutex_);
    RunCounts counts{counts_, {}};
    for (std::size_t row = 0; row < ended_.size(); ++row) {
      if (!ended_[row]) counts.notStarted.push_back(static_cast<int>(row));
    }
    return counts;
  }

 private:
  std::mutex mutex_;
  std::vector<bool> ended_;
  core::BatchCounts counts_;
};

int convert(const CommandLine& line, std::vector<core::FormatPreset> presets) {
  const NamedPreset named = findNamedPreset(presets, line.presetName, line.allPresets);
  if (!named.preset) return named.status;
  if (line.adjustment.changesAnything()) {
    // The named row itself changes, for this run only, so the batch finds it by its name.
    core::AdjustedRow adjusted = core::adjustedRow(*named.preset, line.adjustment);
    if (!adjusted.row) return badArguments(adjusted.problem);
    presets[static_cast<std::size_t>(named.preset - presets.data())] = *adjusted.row;
  }
  std::string encoder = core::encoderProgram();
  if (core::encoderIsMissing(encoder)) {
    // Said once for the whole run rather than as every file's reason.
    std::fprintf(stderr, "%s: %s\n", kProgramName, std::string(core::kEncoderNotFound).c_str());
    return kSomeFailed;
  }
  std::shared_ptr<const core::MediaProber> prober = core::makeMediaProber(encoder);
  FilesToConvert toConvert = filesToConvert(line, prober);
  if (toConvert.files.empty()) return toConvert.status;
  const std::vector<core::AddedFile>& files = toConvert.files;
  // A relative folder, or "~" left by the shell, is made full; the start line below says it.
  // Beside their sources, the outputs have no folder of their own.
  const std::string fullOutputFolder =
      line.besideSource ? std::string() : core::commandLineOutputFolder(line.outputFolder);
  if (!line.besideSource && !platform::createFolders(fullOutputFolder)) {
    std::fprintf(stderr, "%s: cannot create the output folder \"%s\"\n", kProgramName,
                 printable(fullOutputFolder).c_str());
    return kSomeFailed;
  }
  int jobs = line.jobs > 0 ? line.jobs : static_cast<int>(std::thread::hardware_concurrency());
  core::chooseEncoder(line.encoder);

  const std::string outputFolder = core::folderWithSeparator(fullOutputFolder);

  platform::useTerminalCharacterSet();
  std::function<int()> columns;
  if (platform::standardOutputIsTerminal()) columns = &platform::standardOutputColumns;
  const ShownPaths paths(files, outputFolder);
  ProgressDisplay progress(stdout, columns, paths,
                           line.verbose ? ProgressDisplay::NotStartedLines::EachFile
                                        : ProgressDisplay::NotStartedLines::Count);
  if (line.verbose) progress.showLoudness();
  FailureLines failures(stdout, paths);
  ConversionReport& report = line.quiet ? static_cast<ConversionReport&>(failures) : progress;
  // The lines name outputs within the folder: it is said here once, in full.
  if (!line.quiet) std::printf("%s\n", startLine(files.size(), outputFolder).c_str());

  auto rows = std::make_shared<CommandLineRows>(files, prober, named.preset->displayName);
  core::ConversionBatch batch(std::make_shared<core::ConversionSession>(), rows, presets,
                              core::kCommandLineBatchPolicy);
  RunLedger ledger(files.size());
  core::Subscription shown = batch.events().subscribe([&](const core::BatchEvent& event) {
    ledger.note(event);
    report.show(event);
  });
  // No thread runs before this point; the probes and the batch start their threads below.
  // Stopped encoders end within moments; should anything still hold the program after the
  // deadline (an input on a stalled mount), it ends anyway, and its encoders die with it.
  platform::InterruptWatch interrupts(
      [&](int) {
        batch.stop();
        rows->stopProbingSoon();
      },
      kInterruptedExitDeadline, std::string(kProgramName) + ": interrupted\n");
  rows->startProbing(
      [&report](int row, std::optional<double> seconds) { report.fileProbed(row, seconds); },
      [&batch] { batch.rowsChanged(); });
  batch.start({encoder, outputFolder, jobs, line.keepStructure, line.ifExists, line.namePattern,
               line.safeNames, line.lowerCaseExtension, line.folderArt, line.besideSource,
               line.trashOriginals, line.replayGain, line.normalize});
  batch.waitUntilIdle();
  rows->stopProbing();
  const RunCounts counts = ledger.close();
  report.filesNotStarted(counts.notStarted);
  progress.end();

  bool interrupted = counts.batch.stopped > 0 || !counts.notStarted.empty();
  int interruptSignal = interrupted ? interrupts.signal() : 0;
  if (interruptSignal != 0) reportInterruption(counts);
  std::printf("%s\n", summaryLine(counts).c_str());
  if (interruptSignal != 0) return kInterruptedBase + interruptSignal;
  // A source that ended early gave a short output: not a clean run either.
  return counts.batch.failed + counts.batch.skipped + counts.batch.endedEarly > 0 ? kSomeFailed
                                                                                  : kAllConverted;
}

}  // namespace

int runConvertCommand(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed = parseCommandLine(arguments);
  if (!parsed.error.empty()) return badArguments(parsed.error);
  const CommandLine& line = parsed.commandLine;
  switch (line.action) {
    case CommandLine::Action::Help:
      std::fputs(usageText().c_str(), stdout);
      return kAllConverted;
    case CommandLine::Action::Version:
      std::printf("%s %s\n", kProgramName, TARNVOX_VERSION);
      return kAllConverted;
    case CommandLine::Action::ListPresets:
    case CommandLine::Action::Convert:
      break;
  }
  // A preset of the user's that cannot be used is named, and the run goes on without it.
  const OfferedPresets offered = offeredPresets(appfiles::presetsFilePath());
  for (const std::string& problem : offered.problems) warn(problem);
  if (line.action == CommandLine::Action::ListPresets) {
    std::fputs(presetListing(offered.rows, line.allPresets).c_str(), stdout);
    return kAllConverted;
  }
  const int status = convert(line, offered.rows);
  core::endEncoderWorkers();
  return status;
}

}  // namespace cli
