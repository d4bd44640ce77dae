/*
 * Checks how the arguments of tarnvox-convert become a CommandLine: the spellings of options, the
 * defaults, the actions that need no files and the exact wording of errors. Each test passes a
 * list without the program's name to parseCommandLine and compares the fields or the error text.
 * The preset "x" is just a name that the parser keeps as given.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(CommandLine, EachSpellingOfTheOptionsReadsTheSame) {
  // Four forms of one command: short options with the value apart, short with the value joined on,
  // long with "=", and long with the value apart. "a.wav" stands before or after the options, and
  // "-b.wav" is a file only because "--" precedes it.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"-p", "AU High Quality(1400 Kbps)", "-o", "out", "-j", "3", "-q", "a.wav", "--",
            "-b.wav"},
           {"-pAU High Quality(1400 Kbps)", "-oout", "-j3", "-q", "a.wav", "--", "-b.wav"},
           {"a.wav", "--preset=AU High Quality(1400 Kbps)", "--output=out", "--jobs=3", "--quiet",
            "--", "-b.wav"},
           {"--quiet", "--preset", "AU High Quality(1400 Kbps)", "--output", "out", "--jobs", "3",
            "a.wav", "--", "-b.wav"}}) {
    ParsedCommandLine parsed = parseCommandLine(arguments);
    // Ends the test at the first spelling refused; the first argument differs in each list, so it
    // tells which one that was.
    ASSERT_EQ(parsed.error, "") << arguments[0];
    const CommandLine& line = parsed.commandLine;
    EXPECT_EQ(line.action, CommandLine::Action::Convert);
    EXPECT_EQ(line.presetName, "AU High Quality(1400 Kbps)");
    EXPECT_EQ(line.outputFolder, "out");
    EXPECT_EQ(line.jobs, 3);
    EXPECT_TRUE(line.quiet);
    EXPECT_EQ(line.files, (std::vector<std::string>{"a.wav", "-b.wav"}));
  }
}

TEST(CommandLine, DefaultsAndTheActionsThatNeedNoFiles) {
  // A lone "-" is taken as a file name, not as an option, and keeps its place in the list.
  ParsedCommandLine convert = parseCommandLine({"-p", "x", "-", "a.wav"});
  EXPECT_EQ(convert.commandLine.outputFolder, ".");
  EXPECT_EQ(convert.commandLine.jobs, 0);  // one per core
  EXPECT_FALSE(convert.commandLine.quiet);
  EXPECT_FALSE(convert.commandLine.verbose);
  EXPECT_TRUE(parseCommandLine({"-p", "x", "--verbose", "a.wav"}).commandLine.verbose);
  EXPECT_EQ(convert.commandLine.files, (std::vector<std::string>{"-", "a.wav"}));
  EXPECT_FALSE(convert.commandLine.recursive);
  for (const char* recursive : {"-r", "--recursive"})
    EXPECT_TRUE(parseCommandLine({"-p", "x", recursive, "music"}).commandLine.recursive);

  EXPECT_EQ(parseCommandLine({"--list-presets", "--all"}).commandLine.allPresets, true);
  // Help is chosen even though a preset is named before it and no file is given.
  EXPECT_EQ(parseCommandLine({"-p", "x", "--help"}).commandLine.action, CommandLine::Action::Help);
  // --all lets -p name a video preset.
  ParsedCommandLine video = parseCommandLine({"--all", "-p", "48", "a.wav"});
  EXPECT_EQ(video.error, "");
  EXPECT_TRUE(video.commandLine.allPresets);
  // The whole value must be a number: "2x" is refused rather than read as 2, and the message
  // quotes it as typed.
  EXPECT_EQ(parseCommandLine({"-p", "x", "-j", "2x", "a.wav"}).error,
            "-j needs a whole number of at least 1, not \"2x\"");
}

TEST(CommandLine, OutputChoicesInEachSpelling) {
  ParsedCommandLine plain = parseCommandLine({"-p", "x", "a.wav"});
  EXPECT_FALSE(plain.commandLine.keepStructure);
  EXPECT_EQ(plain.commandLine.ifExists, core::ExistingOutputPolicy::Number);
  struct Case {
    std::vector<std::string> flags;
    core::ExistingOutputPolicy policy;
  };
  // The first case gives the value as an argument of its own, the others join it with "=". Number
  // is also the default, so the last case shows only that the word is accepted.
  for (const Case& c : {Case{{"--if-exists", "skip"}, core::ExistingOutputPolicy::Skip},
                        Case{{"--if-exists=overwrite"}, core::ExistingOutputPolicy::Overwrite},
                        Case{{"--if-exists=number"}, core::ExistingOutputPolicy::Number}}) {
    // The flags under test go between the fixed options and the folder, so a value wrongly left
    // unread would end up among the files or as an error.
    std::vector<std::string> arguments{"-p", "x", "-r", "--keep-structure"};
    arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
    arguments.push_back("music");
    ParsedCommandLine parsed = parseCommandLine(arguments);
    ASSERT_EQ(parsed.error, "") << c.flags[0];
    EXPECT_TRUE(parsed.commandLine.keepStructure);
    EXPECT_EQ(parsed.commandLine.ifExists, c.policy) << c.flags.back();
  }
  // Values are spelt as given, and the option has no short form.
  EXPECT_EQ(parseCommandLine({"-p", "x", "--if-exists=Skip", "a.wav"}).error,
            "--if-exists takes number, skip or overwrite, not \"Skip\"");
  // Nothing after "=" counts as a wrong value, not as a wish for the default.
  EXPECT_EQ(parseCommandLine({"-p", "x", "--if-exists=", "a.wav"}).error,
            "--if-exists takes number, skip or overwrite, not \"\"");
}

TEST(CommandLine, EncoderIsTheWorkerUnlessFfmpegIsAskedFor) {
  EXPECT_EQ(parseCommandLine({"-p", "x", "a.wav"}).commandLine.encoder,
            core::EncoderChoice::Worker);
  EXPECT_EQ(parseCommandLine({"-p", "x", "--encoder", "ffmpeg", "a.wav"}).commandLine.encoder,
            core::EncoderChoice::Ffmpeg);
  // Naming the default outright is accepted too and gives the same choice as leaving the option
  // out.
  EXPECT_EQ(parseCommandLine({"-p", "x", "--encoder=worker", "a.wav"}).commandLine.encoder,
            core::EncoderChoice::Worker);
  EXPECT_EQ(parseCommandLine({"-p", "x", "--encoder", "lame", "a.wav"}).error,
            "--encoder takes worker or ffmpeg, not \"lame\"");
}

// The refused case at the end passes "." to --output, which is also the default of outputFolder.
// Comparing that field with its default could not tell the two apart, so the parser has to know
// that the option itself was given.
TEST(CommandLine, BesideSourceAndTrashOriginalsAreOffUnlessGiven) {
  ParsedCommandLine plain = parseCommandLine({"-p", "x", "a.wav"});
  EXPECT_FALSE(plain.commandLine.besideSource);
  EXPECT_FALSE(plain.commandLine.trashOriginals);
  ParsedCommandLine both =
      parseCommandLine({"-p", "x", "--trash-originals", "--beside-source", "-r", "music"});
  ASSERT_EQ(both.error, "");
  EXPECT_TRUE(both.commandLine.besideSource);
  EXPECT_TRUE(both.commandLine.trashOriginals);
  // Given with the current folder's own name, -o is still an output folder.
  EXPECT_EQ(parseCommandLine({"-p", "x", "--beside-source", "--output=.", "a.wav"}).error,
            "--beside-source puts each output in its file's own folder; it takes no -o");
}

}  // namespace
}  // namespace cli
