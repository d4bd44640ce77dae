/*
 * Turns the program's arguments into a ParsedCommandLine and holds the help text. One Reader walks
 * the list once from left to right, taking each argument as a file or as an option, and an option
 * may also use up the argument after it as its value. The first problem found is put in
 * result_.error and ends the walk, so the caller gets a single message. Rules that join several
 * options are tested only after the last argument, which lets the options come in any order.
 */
#include "cli/command_line.h"

#include <charconv>
#include <optional>

namespace cli {
namespace {

// Options that take a value: the short form and the long one.
struct ValueOption {
  // An empty string, not null, stands for "no short form": valueOf builds a std::string from both
  // names.
  const char* shortName;
  const char* longName;
};
constexpr ValueOption kPresetOption{"-p", "--preset"};
constexpr ValueOption kOutputOption{"-o", "--output"};
constexpr ValueOption kJobsOption{"-j", "--jobs"};
constexpr ValueOption kIfExistsOption{"", "--if-exists"};  // no short form
constexpr ValueOption kNameOption{"", "--name"};
constexpr ValueOption kBitRateOption{"", "--bitrate"};
constexpr ValueOption kVbrOption{"", "--vbr"};
constexpr ValueOption kQualityOption{"", "--quality"};
constexpr ValueOption kRateOption{"", "--rate"};
constexpr ValueOption kEncoderOption{"", "--encoder"};

// The words --if-exists accepts, matched exactly and with letter case. A new entry also has to be
// named in the message of readIfExists and in the usage text, which spell the words out.
struct PolicySpelling {
  const char* name;
  core::ExistingOutputPolicy policy;
};
constexpr PolicySpelling kPolicySpellings[] = {
    {"number", core::ExistingOutputPolicy::Number},
    {"skip", core::ExistingOutputPolicy::Skip},
    {"overwrite", core::ExistingOutputPolicy::Overwrite},
};

// Reads one argument list. The steps share next_, the position of the next unread argument, and
// result_, whose error doubles as the stop signal: the value readers return at once when it is
// set, so an earlier message is not replaced by a later one.
class Reader {
 public:
  explicit Reader(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  ParsedCommandLine read() {
    bool optionsEnded = false;
    // The loop has no step of its own because next_ moves in the body and again in valueOf when an
    // option takes the following argument. "-p mp3 a.wav" therefore needs two rounds: the first
    // uses up "-p" and "mp3", the second takes "a.wav" as a file.
    for (next_ = 0; next_ < arguments_.size() && result_.error.empty();) {
      const std::string& argument = arguments_[next_++];
      // A lone "-" and an empty argument are shorter than two characters and count as files. Once
      // "--" has been seen everything is a file, a second "--" included.
      if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
        result_.commandLine.files.push_back(argument);
      } else if (argument == "--") {
        optionsEnded = true;
      } else if (!readOption(argument)) {
        result_.error = "unknown option \"" + argument + "\"";
      }
    }
    // Skipped after an error so that the first message stays. This also means a bad value wins
    // over help: "--help -j 0" reports the job count.
    if (result_.error.empty()) checkWhole();
    return result_;
  }

 private:
  // Tries the options one after another; the valueOf calls in the conditions move next_ only when
  // their option matches, so a failed test costs nothing. Flags without a value must match whole,
  // so "-qr" is not read as "-q -r" but is unknown. An option given twice keeps the later value.
  bool readOption(const std::string& argument) {
    CommandLine& line = result_.commandLine;
    if (argument == "-h" || argument == "--help") {
      // Kept apart from the action because a later --version or --list-presets would overwrite it;
      // checkWhole applies it last, so help wins wherever it stands.
      help_ = true;
    } else if (argument == "--version") {
      // This and --list-presets write the same field, so the later of the two decides.
      line.action = CommandLine::Action::Version;
    } else if (argument == "--list-presets") {
      line.action = CommandLine::Action::ListPresets;
    } else if (argument == "-q" || argument == "--quiet") {
      line.quiet = true;
    } else if (argument == "--verbose") {
      line.verbose = true;
    } else if (argument == "--all") {
      line.allPresets = true;
    } else if (argument == "-r" || argument == "--recursive") {
      line.recursive = true;
    } else if (argument == "--keep-structure") {
      line.keepStructure = true;
    } else if (argument == "--safe-names") {
      line.safeNames = true;
    } else if (argument == "--lower-case-extension") {
      line.lowerCaseExtension = true;
    } else if (argument == "--no-folder-art") {
      line.folderArt = false;
    } else if (argument == "--beside-source") {
      line.besideSource = true;
    } else if (argument == "--trash-originals") {
      line.trashOriginals = true;
    } else if (argument == "--replaygain") {
      line.replayGain = true;
    } else if (argument == "--normalize") {
      line.normalize = true;
    } else if (auto value = valueOf(argument, kNameOption)) {
      readNamePattern(*value);
    } else if (argument == "--mono") {
      line.adjustment.mono = true;
    } else if (auto value = valueOf(argument, kBitRateOption)) {
      // Only the form of the number is tested here, not its range: "--bitrate 97" gets through the
      // parser as 97.
      line.adjustment.bitRate = number(*value, "--bitrate", "a whole number of kbit/s");
    } else if (auto value = valueOf(argument, kVbrOption)) {
      // "V2" as LAME names its levels, or "2".
      std::string level =
          value->starts_with('V') || value->starts_with('v') ? value->substr(1) : *value;
      // The digits are parsed without the "V", but the message shows what was typed: "--vbr Vx"
      // complains about "Vx", not "x". A bare "V" leaves an empty level, which number() refuses.
      line.adjustment.vbrLevel = number(level, "--vbr", "a VBR level from V0 to V9", *value);
    } else if (auto value = valueOf(argument, kQualityOption)) {
      line.adjustment.quality = number(*value, "--quality", "a whole number from -1 to 10");
    } else if (auto value = valueOf(argument, kRateOption)) {
      line.adjustment.sampleRate = number(*value, "--rate", "a sample rate in Hz");
    } else if (auto value = valueOf(argument, kIfExistsOption)) {
      readIfExists(*value);
    } else if (auto value = valueOf(argument, kPresetOption)) {
      line.presetName = *value;
      // Set whatever the value is, so checkWhole asks whether -p was given and not whether its
      // text is empty.
      presetGiven_ = true;
    } else if (auto value = valueOf(argument, kOutputOption)) {
      line.outputFolder = *value;
      // Lets checkWhole tell a folder the user named from the default one, even when the two are
      // equal; --beside-source is refused only with the former.
      outputGiven_ = true;
    } else if (auto value = valueOf(argument, kJobsOption)) {
      readJobs(*value);
    } else if (auto value = valueOf(argument, kEncoderOption)) {
      readEncoder(*value);
    } else {
      return false;
    }
    // True means that the option was recognised, not that its value was good. A bad or absent
    // value is reported through result_.error, which read() tests before the next round.
    return true;
  }

  // The value of `option` when `argument` is that option: "-pVALUE", "--preset=VALUE", or the
  // next argument after "-p" or "--preset".
  std::optional<std::string> valueOf(const std::string& argument, const ValueOption& option) {
    std::string shortName = option.shortName;
    std::string longName = option.longName;
    // An option without a short form compares `argument` with an empty string here. That cannot
    // match, because read() passes on only arguments of two characters or more.
    if (argument == shortName || argument == longName) {
      // The next argument is taken as it stands, even when it begins with "-". "--quality -1"
      // depends on this, and by the same rule "-o -q" names a folder "-q".
      if (next_ < arguments_.size()) return arguments_[next_++];
      result_.error = "option " + argument + " needs a value";
      // An empty value and not nullopt: nullopt would mean "some other option", the chain in
      // readOption would run to its end, and read() would replace this message with "unknown
      // option".
      return std::string();
    }
    // The "=" is part of the comparison, so a longer word such as "--presets" does not pass for
    // "--preset". "--preset=" gives an empty value.
    if (argument.starts_with(longName + "=")) return argument.substr(longName.size() + 1);
    // Without the test for an empty short name, every argument would match an option that has
    // none. Everything after the short name is the value, an "=" included: "-j4" gives "4", but
    // "-j=4" gives "=4", which readJobs refuses.
    if (!shortName.empty() && argument.starts_with(shortName) && !argument.starts_with("--"))
      return argument.substr(shortName.size());
    return std::nullopt;
  }

  // Sets the job count from the whole of `text`, or an error that leaves the count as it was.
  void readJobs(const std::string& text) {
    if (!result_.error.empty()) return;
    int jobs = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    // from_chars stops at the first character it cannot use, so "4x" parses as 4 with `end` before
    // the "x"; comparing `end` with the end of the text refuses it. A number too large for int
    // comes back as a problem, and 0 and negative numbers fail the last test.
    if (problem != std::errc() || end != text.data() + text.size() || jobs < 1) {
      result_.error = "-j needs a whole number of at least 1, not \"" + text + "\"";
      return;
    }
    result_.commandLine.jobs = jobs;
  }

  // `text` as a whole number; on anything else the error says what `option` takes (and shows
  // `given`, the text as the user wrote it, when that differs).
  std::optional<int> number(const std::string& text, const char* option, const char* takes,
                            const std::string& given = "") {
    if (!result_.error.empty()) return std::nullopt;
    int value = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up. A minus sign is accepted, which "--quality -1" needs,
    // while a leading "+" or space, a fraction such as "4.5" and a value outside int are refused.
    if (!text.empty() && problem == std::errc() && end == text.data() + text.size()) return value;
    result_.error = std::string(option) + " needs " + takes + ", not \"" +
                    (given.empty() ? text : given) + "\"";
    return std::nullopt;
  }

  // Looks the word up in kPolicySpellings; a word not found there leaves the policy unchanged and
  // sets the error.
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

  // Which words are valid is decided by encoderChoiceFromWord, while the message below repeats
  // them as plain text, so the two have to be changed together.
  void readEncoder(const std::string& text) {
    if (!result_.error.empty()) return;
    if (std::optional<core::EncoderChoice> choice = core::encoderChoiceFromWord(text)) {
      result_.commandLine.encoder = *choice;
      return;
    }
    result_.error = "--encoder takes worker or ffmpeg, not \"" + text + "\"";
  }

  // Parses the pattern while the arguments are read, so a bad one stops the run before any file is
  // looked at. The parser's own reason is put after the text the user gave.
  void readNamePattern(const std::string& text) {
    if (!result_.error.empty()) return;
    core::NamePatternParse parsed = core::NamePattern::parse(text);
    if (!parsed.pattern) {
      result_.error = "--name \"" + text + "\": " + parsed.error;
      return;
    }
    result_.commandLine.namePattern = *parsed.pattern;
  }

  // Tests the rules that need the complete command line. They form one chain, so only the first
  // broken rule is reported, and their order decides which. Help skips all of them, --version has
  // none, and --list-presets has just the one about adjustments, which would have no preset to act
  // on.
  void checkWhole() {
    CommandLine& line = result_.commandLine;
    if (help_) {
      line.action = CommandLine::Action::Help;
    } else if (line.action == CommandLine::Action::ListPresets &&
               line.adjustment.changesAnything()) {
      result_.error = "--bitrate, --vbr, --quality, --rate and --mono go with -p";
    } else if (line.action == CommandLine::Action::Convert) {
      // Asked before anything else about a conversion, so a run without arguments is told about
      // the missing preset, and where to find one, rather than about missing files.
      if (!presetGiven_) {
        result_.error = "no preset given (-p PRESET; " + std::string(kProgramName) +
                        " --list-presets shows them)";
      } else if (line.files.empty()) {
        result_.error = "no files to convert";
      } else if (line.outputFolder.empty()) {
        // Reached when -o was given an empty value, as in "-o ''" or "--output="; leaving -o out
        // keeps the default folder.
        result_.error = "the output folder (-o) is empty";
      } else if (line.besideSource && outputGiven_) {
        result_.error = "--beside-source puts each output in its file's own folder; it takes no -o";
      } else if (line.besideSource && line.keepStructure) {
        // Beside its source, an output is already where the structure would put it.
        result_.error = "--keep-structure has no folder structure to keep with --beside-source";
      } else if (line.keepStructure && !line.recursive) {
        // The structure kept is that of a folder given as a FILE, and folders are only walked with
        // -r.
        result_.error = "--keep-structure goes with -r";
      } else if (line.adjustment.bitRate && (line.adjustment.vbrLevel || line.adjustment.quality)) {
        // The three settings are tested for being given, not for their value, so "--vbr 0" counts
        // as given. This branch covers the bit rate with either of the others, which leaves only
        // the pair --vbr and --quality for the next one.
        result_.error = "--bitrate goes with neither --vbr nor --quality";
      } else if (line.adjustment.vbrLevel && line.adjustment.quality) {
        result_.error = "--vbr and --quality do not go together";
      } else if (line.quiet && line.verbose) {
        result_.error = "-q and --verbose cannot go together";
      }
    }
  }

  // A reference, so the list has to outlive the reader. parseCommandLine creates and uses the
  // reader within one expression, while its caller still holds the list.
  const std::vector<std::string>& arguments_;
  // Index of the first argument not yet used up. Both read() and valueOf advance it, and it may
  // equal the size of the list, so it is compared with the size before each access.
  std::size_t next_ = 0;
  // Filled as the arguments are read. Once its error is set, its command line holds only what came
  // before the problem.
  ParsedCommandLine result_;
  bool help_ = false;
  bool presetGiven_ = false;
  bool outputGiven_ = false;
};

}  // namespace

// `arguments` must not include the program's own name, which would be taken as the first file.
// Test the error of the result before using its command line: with an error set, the joint rules
// of checkWhole may not have been tested or may have failed.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments) {
  return Reader(arguments).read();
}

std::string usageText() {
  // The raw string needs its own delimiter because the text contains a closing parenthesis
  // followed by a quotation mark, as after "128 Kbps", which would end a plain raw string there.
  // Nothing here is generated from the option tables: a new option, word or default has to be
  // added by hand. The program's name is also written out, while the message in checkWhole takes
  // it from kProgramName.
  return R"usage(Usage: tarnvox-convert -p PRESET [-o FOLDER] [-j JOBS] [-q | --verbose]
                       [-r [--keep-structure]] [--if-exists number|skip|overwrite]
                       [--all] [--name PATTERN] [--safe-names] [--lower-case-extension]
                       [--no-folder-art] [--beside-source] [--trash-originals]
                       [--replaygain] [--normalize] [--encoder worker|ffmpeg]
                       [--bitrate KBITS] [--vbr LEVEL | --quality Q] [--rate HZ] [--mono]
                       [--] FILE...
       tarnvox-convert --list-presets [--all]

Converts every FILE with the preset PRESET, using ffmpeg, the way Tarnvox Audio Converter
does: each output takes the input's name with the preset's extension, numbered "-1", "-2", ...
when that name is taken, so no existing file is overwritten unless --if-exists overwrite says so.

  -p, --preset PRESET   the preset: its short name ("mp3", "ogg", ...), its number or its
                        full name ("MP3 CD Quality(128 Kbps)"), as --list-presets shows
                        them; letter case does not matter; a video preset only with
                        --all. The user's presets
                        (kept in presets.ini in the data folder) follow the
                        built-in ones and are named by their full name
      --bitrate KBITS   this run's bit rate, for MP3 (96 to 320: 96, 112, 128,
                        160, 192, 224, 256 or 320), Opus (32 to 256) and AAC
                        (96 to 320) presets
      --vbr LEVEL       MP3 presets only: variable bit rate, V0 (best) to V9
      --quality Q       Ogg Vorbis presets only: quality -1 to 10
      --rate HZ         the sample rate: 44100, 48000, 32000 or 22050 (Opus
                        stays at 48000; AC-3 takes no 22050; MP3 at 22050 takes
                        at most 160 kbit/s)
      --mono            one channel
                        These five change the preset for this run only; they
                        apply to MP3, Opus, Ogg Vorbis, AAC, FLAC, WAV, AIFF and
                        AC-3 presets, and are refused, with the reason, for the
                        others and for what a format cannot take
  -o, --output FOLDER   where the outputs go (created when missing); the current folder
                        when not given. A relative FOLDER is taken from the current
                        folder, and the full path is printed before the files
      --beside-source   put each output in its FILE's own folder instead (not with -o,
                        nor with --keep-structure); the naming and --if-exists work as
                        in an output folder, and an output never takes its FILE's name
                        (it is numbered)
      --trash-originals
                        move each FILE that was converted to the Trash once its output
                        is complete (never a file that failed, was stopped or skipped);
                        a FILE that cannot be moved stays and still counts as
                        converted, and its line says why ("original kept: ...")
  -j, --jobs JOBS       how many files to convert at once; one per core when not given
      --encoder WHICH   "worker" (the default): the audio presets convert in
                        tarnvox-encoder, one long-lived process per job slot that
                        converts file after file as ffmpeg would, without a start of
                        ffmpeg for each; "ffmpeg": one run of ffmpeg per file. The
                        video presets, and a build without FFmpeg's libraries, always
                        run ffmpeg
  -q, --quiet           print only the files that failed, those whose FILE could not go
                        to the Trash with --trash-originals, and the summary
      --verbose         after an interrupt, a line "FILE: not converted" for each file
                        not started, instead of one line that counts them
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
      --name PATTERN    name each output after its tags instead of its input, e.g.
                        '{artist}/{album}/{track:02} - {title}'; the fields are
                        {artist} {albumartist} {album} {track} {disc} {title} {year}
                        {genre} and {name} (the input's own name, the default
                        pattern); {track:02} pads the number to two digits; a "/"
                        makes folders below the output folder (below the kept
                        structure with --keep-structure), created as needed. A missing
                        tag gives "Unknown Artist", "Unknown Album", "Unknown Genre",
                        "Unknown Year", the input's name for {title}, 0 for {track}
                        and 1 for {disc}; a "/" or "\" in a tag becomes "_"
      --safe-names      replace the characters Windows and many shares refuse in a name
                        (\ : * ? " < > |, control characters, trailing dots and
                        spaces) with "_"
      --lower-case-extension
                        write the extension in lower case (".mp3", not ".MP3")
      --no-folder-art   do not give a file without a cover of its own the art of its
                        folder (cover.jpg, folder.jpg, front.jpg or cover.png, in any
                        letter case); by default MP3, FLAC, M4A, Ogg and Opus outputs
                        get it. A cover larger than 16 MB is left out, and the file's
                        line says so
      --replaygain      write ReplayGain 2.0 tags: each file's track gain (-18 LUFS
                        less its measured loudness) and sample peak, and, for the
                        files of one folder given with -r once all of them have
                        converted, the album's gain and peak. MP3 and AIFF (ID3v2
                        TXXX), FLAC, Ogg and Opus (comments; REPLAYGAIN_* tags in
                        Opus too, not R128_*) get them; M4A, WAV, AU, AC-3, MPEG and
                        AMR hold none as ffmpeg writes them, and their lines say so.
                        The loudness is measured while the file converts
      --normalize       make each output -16 LUFS loud (ffmpeg's loudnorm in two
                        passes: the file is measured first, then converted at its
                        own sample rate and format); with --replaygain the tags
                        describe the normalised output
      --list-presets    print the audio presets, one a line: number, short name, full name
      --all             with --list-presets: the video presets too; with -p: let a
                        video preset be chosen
  -h, --help            print this text
      --version         print the program's version
  --                    everything after it is a FILE, even when it begins with "-"

Unless -q is given, the run starts by naming the output folder ("Converting 24 files into
/home/u/Converted/"). Each file gets one line: its percentage while it converts (on a
terminal), then "done" or "ERROR: " and the reason, or "skipped, OUTPUT exists" with
--if-exists skip; with --replaygain and --verbose the "done" line adds the loudness
measured, e.g. "-20.7 LUFS, gain +2.70 dB, peak 0.411". A line names a file found with -r by
its path below the folder given, any other FILE as given, and the output by its path inside the
output folder (with --beside-source, as its FILE is named: "Album/01.flac -> Album/01.MP3"). A
file that fails or is interrupted leaves no partial output behind. After an interrupt one line
counts the files not started, e.g. "22 files not started". The last line sums up, e.g. "12
converted, 1 failed, 3 skipped" (skipped: not converted because the run was interrupted or, with
--if-exists skip, because the output exists).

Exit status: 0 when every file was converted or skipped as asked, 1 when any failed, 2 for wrong arguments,
130 when interrupted with Ctrl+C (128 + the signal's number for other signals).
)usage";
}

}  // namespace cli
