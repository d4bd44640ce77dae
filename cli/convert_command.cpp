#include "cli/convert_command.h"

#include <cstdio>
#include <optional>
#include <thread>

#include "cli/command_line.h"
#include "cli/parallel_conversion.h"
#include "cli/progress_display.h"
#include "core/encoder_command.h"
#include "core/output_folder.h"
#include "core/preset_catalogue.h"
#include "platform/ascii_case.h"
#include "platform/files.h"
#include "platform/interrupt_watch.h"
#include "platform/terminal.h"

namespace cli {
namespace {

int badArguments(const std::string& message, const std::string& hint = "") {
  std::fprintf(stderr, "%s: %s\n", kProgramName, message.c_str());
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

// Says that no preset has that name, with the name the user probably meant.
int unknownPreset(const std::string& name) {
  const core::PresetCatalogue& catalogue = core::presetCatalogue();
  std::string hint =
      "The names are listed by: " + std::string(kProgramName) + " --list-presets [--all]";
  for (int number = 1; number <= catalogue.presetCount; ++number) {
    if (platform::equalIgnoringAsciiCase(catalogue.preset(number).displayName, name))
      hint = "Did you mean \"" + catalogue.preset(number).displayName + "\"?";
  }
  return badArguments("unknown preset \"" + name + "\"", hint);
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
  const core::PresetCatalogue& catalogue = core::presetCatalogue();
  std::optional<int> presetNumber = core::findPresetNumber(catalogue, line.presetName);
  if (!presetNumber) return unknownPreset(line.presetName);
  const core::FormatPreset& preset = catalogue.preset(*presetNumber);
  if (!platform::createFolders(line.outputFolder)) {
    std::fprintf(stderr, "%s: cannot create the output folder \"%s\"\n", kProgramName,
                 line.outputFolder.c_str());
    return kSomeFailed;
  }
  int jobs = line.jobs > 0 ? line.jobs : static_cast<int>(std::thread::hardware_concurrency());

  platform::useTerminalCharacterSet();
  std::function<int()> columns;
  if (platform::standardOutputIsTerminal()) columns = &platform::standardOutputColumns;
  ProgressDisplay display(stdout, columns);
  ParallelConversion conversion(
      {core::encoderProgram(), preset, core::folderWithSeparator(line.outputFolder), jobs},
      display);
  // No thread runs before this point; the conversion starts its threads in run().
  platform::InterruptWatch interrupts([&conversion](int) { conversion.stop(); });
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
