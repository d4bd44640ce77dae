#include "cli/convert_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "cli/command_line.h"
#include "cli/parallel_conversion.h"
#include "cli/printable_text.h"
#include "cli/progress_display.h"
#include "core/encoder_command.h"
#include "core/file_conversion.h"
#include "core/output_folder.h"
#include "core/preset_catalogue.h"
#include "platform/interrupt_watch.h"
#include "platform/terminal.h"

namespace cli {
namespace {

constexpr std::chrono::seconds kInterruptedExitDeadline{5};

bool equalIgnoringCase(const std::string& a, const std::string& b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

int badArguments(const std::string& message, const std::string& hint = "") {
  std::fprintf(stderr, "%s: %s\n", kProgramName, printable(message).c_str());
  if (!hint.empty()) std::fprintf(stderr, "%s\n", hint.c_str());
  std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgramName);
  return kBadArguments;
}

int listPresets(bool all) {
  const core::PresetCatalogue& catalogue = core::presetCatalogue();
  for (int number = 1; number <= catalogue.presetCount; ++number) {
    const core::FormatPreset& preset = catalogue.preset(number);
    if (all || preset.kind == core::PresetKind::Audio)
      std::printf("%s\n", preset.displayName.c_str());
  }
  return kAllConverted;
}

// The preset, or the status of the message that says why there is none.
const core::FormatPreset* findPreset(const std::string& name, int& status) {
  const core::PresetCatalogue& catalogue = core::presetCatalogue();
  if (int number = core::findPresetByName(catalogue, name)) return &catalogue.preset(number);
  std::string hint =
      "The names are listed by: " + std::string(kProgramName) + " --list-presets [--all]";
  for (int number = 1; number <= catalogue.presetCount; ++number) {
    if (equalIgnoringCase(catalogue.preset(number).displayName, name))
      hint = "Did you mean \"" + catalogue.preset(number).displayName + "\"?";
  }
  status = badArguments("unknown preset \"" + name + "\"", hint);
  return nullptr;
}

void reportSummary(const ConversionCounts& counts, int interruptSignal) {
  int total = counts.converted + counts.failed + counts.stopped + counts.notStarted;
  if (interruptSignal != 0) {
    std::fprintf(stderr,
                 "%s: interrupted: %d of %d files converted; the running conversions were stopped "
                 "and their partial output removed.\n",
                 kProgramName, counts.converted, total);
  } else if (counts.failed > 0) {
    std::fprintf(stderr, "%s: %d of %d files failed.\n", kProgramName, counts.failed, total);
  }
}

int convert(const CommandLine& line) {
  int status = kAllConverted;
  const core::FormatPreset* preset = findPreset(line.presetName, status);
  if (!preset) return status;
  std::string encoder = core::encoderProgram();
  if (core::encoderIsMissing(encoder)) {
    // Said once for the whole run rather than as every file's reason.
    std::fprintf(stderr, "%s: %s\n", kProgramName, std::string(core::kEncoderNotFound).c_str());
    return kSomeFailed;
  }
  if (!core::createFolderWithParents(line.outputFolder)) {
    std::fprintf(stderr, "%s: cannot create the output folder \"%s\"\n", kProgramName,
                 printable(line.outputFolder).c_str());
    return kSomeFailed;
  }
  int jobs = line.jobs > 0 ? line.jobs : static_cast<int>(std::thread::hardware_concurrency());

  platform::useTerminalCharacterSet();
  std::function<int()> columns;
  if (platform::standardOutputIsTerminal()) columns = &platform::standardOutputColumns;
  ProgressDisplay display(stdout, columns);
  ParallelConversion conversion(
      {encoder, *preset, core::folderWithSeparator(line.outputFolder), jobs}, display);
  // No thread runs before this point; the conversion starts its threads in run(). Stopped
  // encoders end within moments; should anything still hold the program after the deadline (an
  // input on a stalled mount), it ends anyway, and its encoders die with it.
  platform::InterruptWatch interrupts([&conversion](int) { conversion.stop(); },
                                      kInterruptedExitDeadline,
                                      std::string(kProgramName) + ": interrupted\n");
  ConversionCounts counts = conversion.run(line.files);

  bool interrupted = counts.stopped > 0 || counts.notStarted > 0;
  int interruptSignal = interrupted ? interrupts.signal() : 0;
  reportSummary(counts, interruptSignal);
  if (interruptSignal != 0) return kInterruptedBase + interruptSignal;
  return counts.failed > 0 ? kSomeFailed : kAllConverted;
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
      return listPresets(line.allPresets);
    case CommandLine::Action::Convert:
      break;
  }
  return convert(line);
}

}  // namespace cli
