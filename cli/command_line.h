#pragma once
// The arguments of tarnvox-convert, read into what the program is to do.

#include <string>
#include <vector>

#include "core/encoder_workers.h"
#include "core/output_name_pattern.h"
#include "core/output_path.h"
#include "core/preset_adjustment.h"

namespace cli {

inline constexpr const char* kProgramName = "tarnvox-convert";

struct CommandLine {
  enum class Action { Convert, ListPresets, Help, Version };
  Action action = Action::Convert;
  bool allPresets = false;         // --all: the video presets too, listed or named by -p
  std::string presetName;          // -p, as given: a full name, a number or a short name
  std::string outputFolder = ".";  // -o
  int jobs = 0;                    // -j; 0 for one per core
  bool quiet = false;              // -q: only failures and the summary
  bool verbose = false;            // --verbose: a line for each file a stop kept from starting
  bool recursive = false;          // -r: a folder stands for the audio files of its whole tree
  bool keepStructure = false;      // --keep-structure: outputs below each folder's name (with -r)
  core::ExistingOutputPolicy ifExists = core::ExistingOutputPolicy::Number;  // --if-exists
  core::NamePattern namePattern = {};  // --name: outputs named by their tags
  bool safeNames = false;              // --safe-names
  bool lowerCaseExtension = false;     // --lower-case-extension
  bool folderArt = true;               // --no-folder-art turns it off
  core::PresetAdjustment adjustment;   // --bitrate, --vbr, --quality, --rate, --mono
  std::vector<std::string> files;      // files and folders, in the order given
  bool besideSource = false;           // --beside-source: each output in its input's folder
  bool trashOriginals = false;         // --trash-originals: converted inputs go to the Trash
  bool replayGain = false;             // --replaygain
  bool normalize = false;              // --normalize
  core::EncoderChoice encoder = core::EncoderChoice::Worker;  // --encoder
};

struct ParsedCommandLine {
  CommandLine commandLine;
  std::string error;  // what is wrong with the arguments; empty when nothing is
};

// `arguments` without the program's name. "--" ends the options, so a file whose name begins
// with "-" can follow it.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// The --help text.
std::string usageText();

}  // namespace cli
