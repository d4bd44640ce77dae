#include "cli/command_line.h"

#include <charconv>
#include <optional>

namespace cli {
namespace {

// Options that take a value: the short form and the long one.
struct ValueOption {
  const char* shortName;
  const char* longName;
};
constexpr ValueOption kPresetOption{"-p", "--preset"};
constexpr ValueOption kOutputOption{"-o", "--output"};
constexpr ValueOption kJobsOption{"-j", "--jobs"};
constexpr ValueOption kIfExistsOption{"", "--if-exists"};  // no short form

struct PolicySpelling {
  const char* name;
  core::ExistingOutputPolicy policy;
};
constexpr PolicySpelling kPolicySpellings[] = {
    {"number", core::ExistingOutputPolicy::Number},
    {"skip", core::ExistingOutputPolicy::Skip},
    {"overwrite", core::ExistingOutputPolicy::Overwrite},
};

class Reader {
 public:
  explicit Reader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  ParsedCommandLine read() {
    bool optionsEnded = false;
    for (next_ = 0; next_ < arguments_.size() && result_.error.empty();) {
      const std::string& argument = arguments_[next_++];
      if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
        result_.commandLine.files.push_back(argument);
      } else if (argument == "--") {
        optionsEnded = true;
      } else if (!readOption(argument)) {
        result_.error = "unknown option \"" + argument + "\"";
      }
    }
    if (result_.error.empty()) checkWhole();
    return result_;
  }

 private:
  bool readOption(const std::string& argument) {
    CommandLine& line = result_.commandLine;
    if (argument == "-h" || argument == "--help") {
      help_ = true;
    } else if (argument == "--version") {
      line.action = CommandLine::Action::Version;
    } else if (argument == "--list-presets") {
      line.action = CommandLine::Action::ListPresets;
    } else if (argument == "-q" || argument == "--quiet") {
      line.quiet = true;
    } else if (argument == "--all") {
      line.allPresets = true;
    } else if (argument == "-r" || argument == "--recursive") {
      line.recursive = true;
    } else if (argument == "--keep-structure") {
      line.keepStructure = true;
    } else if (auto value = valueOf(argument, kIfExistsOption)) {
      readIfExists(*value);
    } else if (auto value = valueOf(argument, kPresetOption)) {
      line.presetName = *value;
      presetGiven_ = true;
    } else if (auto value = valueOf(argument, kOutputOption)) {
      line.outputFolder = *value;
    } else if (auto value = valueOf(argument, kJobsOption)) {
      readJobs(*value);
    } else {
      return false;
    }
    return true;
  }

  // The value of `option` when `argument` is that option: "-pVALUE", "--preset=VALUE", or the
  // next argument after "-p" or "--preset".
  std::optional<std::string> valueOf(const std::string& argument, const ValueOption& option) {
    std::string shortName = option.shortName;
    std::string longName = option.longName;
    if (argument == shortName || argument == longName) {
      if (next_ < arguments_.size()) return arguments_[next_++];
      result_.error = "option " + argument + " needs a value";
      return std::string();
    }
    if (argument.starts_with(longName + "=")) return argument.substr(longName.size() + 1);
    if (!shortName.empty() && argument.starts_with(shortName) && !argument.starts_with("--"))
      return argument.substr(shortName.size());
    return std::nullopt;
  }

  void readJobs(const std::string& text) {
    if (!result_.error.empty()) return;
    int jobs = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (problem != std::errc() || end != text.data() + text.size() || jobs < 1) {
      result_.error = "-j needs a whole number of at least 1, not \"" + text + "\"";
      return;
    }
    result_.commandLine.jobs = jobs;
  }

  void readIfExists(const std::string& text) {
    if (!result_.error.empty()) return;
    for (const PolicySpelling& spelling : kPolicySpellings) {
      if (text == spelling.name) {
        result_.commandLine.ifExists = spelling.policy;
        return;
      }
    }
    result_.error = "--if-exists takes number, skip or overwrite, not \"" + text + "\"";
  }

  void checkWhole() {
    CommandLine& line = result_.commandLine;
    if (help_) {
      line.action = CommandLine::Action::Help;
    } else if (line.action == CommandLine::Action::Convert) {
      if (line.allPresets) {
        result_.error = "--all goes with --list-presets";
      } else if (!presetGiven_) {
        result_.error = "no preset given (-p PRESET; " + std::string(kProgramName) +
                        " --list-presets shows them)";
      } else if (line.files.empty()) {
        result_.error = "no files to convert";
      } else if (line.outputFolder.empty()) {
        result_.error = "the output folder (-o) is empty";
      } else if (line.keepStructure && !line.recursive) {
        result_.error = "--keep-structure goes with -r";
      }
    }
  }

  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
  ParsedCommandLine result_;
  bool help_ = false;
  bool presetGiven_ = false;
};

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  return Reader(arguments).read();
}

std::string usageText() {
  return R"usage(Usage: tarnvox-convert -p PRESET [-o FOLDER] [-j JOBS] [-q] [-r [--keep-structure]]
                       [--if-exists number|skip|overwrite] [--] FILE...
       tarnvox-convert --list-presets [--all]

Converts every FILE with the preset PRESET, using ffmpeg, the way Tarnvox Audio Converter
does: each output takes the input's name with the preset's extension, numbered "-1", "-2", ...
when that name is taken, so no existing file is overwritten unless --if-exists overwrite says so.

  -p, --preset PRESET   the preset: its short name ("mp3", "ogg", ...), its number or its
                        full name ("MP3 CD Quality(128 Kbps)"), as --list-presets shows
                        them; letter case does not matter
  -o, --output FOLDER   where the outputs go (created when missing); the current folder
                        when not given. A relative FOLDER is taken from the current
                        folder, and the full path is printed before the files
  -j, --jobs JOBS       how many files to convert at once; one per core when not given
  -q, --quiet           print only the files that failed and the summary
  -r, --recursive       a FILE may be a folder: the audio files of its whole tree are
                        converted, sorted by path (hidden files and folders, and files
                        that hold no sound, such as cover images, are left out)
      --keep-structure  with -r: the outputs of a folder's files go below that folder's
                        name and the same sub-folders in the output folder
                        ("-r Music/Artist" gives FOLDER/Artist/Album/track); the
                        folders are created as needed
      --if-exists WHAT  when an output's name is taken: "number" (the default) numbers
                        it; "skip" leaves the file unconverted; "overwrite" replaces the
                        existing file once the conversion has succeeded, but never the
                        input itself nor another output of this run (those are numbered)
      --list-presets    print the audio presets, one a line: number, short name, full name
      --all             with --list-presets: the video presets too
  -h, --help            print this text
      --version         print the program's version
  --                    everything after it is a FILE, even when it begins with "-"

Each file gets one line: its percentage while it converts (on a terminal), then "done" or
"ERROR: " and the reason, or "skipped, OUTPUT exists" with --if-exists skip. A file that fails
or is interrupted leaves no partial output behind. The last line sums up, e.g. "12 converted,
1 failed, 3 skipped" (skipped: not converted because the run was interrupted or, with
--if-exists skip, because the output exists).

Exit status: 0 when every file was converted or skipped as asked, 1 when any failed, 2 for wrong arguments,
130 when interrupted with Ctrl+C (128 + the signal's number for other signals).
)usage";
}

}  // namespace cli
