// Active > Output Names...: the naming the user keeps is stored in options.ini, read back at the
// next start, and names the outputs of the next batch, with the words of the interface language
// for a missing tag.

#include <filesystem>

#include "appfiles/output_names.h"
#include "conversion_window_fixture.h"

namespace ui {
namespace {

// A one-second tone with `tags` ("artist=Nina" each).
std::string taggedTone(testing_support::TemporaryFolder& folder, const std::string& name,
                       const std::vector<std::string>& tags) {
  const std::string path = folder.file(name);
  std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i sine=duration=1 ";
  for (const std::string& tag : tags)
    command += "-metadata " + testing_support::shellQuoted(tag) + " ";
  command += testing_support::shellQuoted(path);
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return path;
}

TEST_F(ConversionWindowTest, KeptNamingIsStoredAndNamesTheNextBatchsOutputs) {
  addFiles({taggedTone(folder, "a.flac", {"artist=Nina", "album=Blue", "title=Lilac", "track=3"}),
            taggedTone(folder, "b.flac", {"title=../x"})});
  // The example is made of the selected row.
  fileList()->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  const appfiles::OutputNaming naming{"{artist}/{album}/{track:02} - {title}", true, true};
  prompter.keptNamings.push_back(naming);
  chooseMenu(ID_ACTIVE_OUTPUT_NAMES);
  ASSERT_EQ(prompter.namingExamples.size(), 1u);
  EXPECT_EQ(prompter.namingExamples[0].inputPath, folder.file("b.flac"));
  EXPECT_EQ(appfiles::readOutputNaming(files), naming);

  chooseMenu(ID_LANGUAGE_CHINESE);
  convert("MP3 CD Quality(128 Kbps)");
  EXPECT_TRUE(std::filesystem::is_regular_file(out("Nina/Blue/03 - Lilac.mp3")));
  // A missing tag gives the language's word; a hostile title stays inside one name.
  EXPECT_TRUE(std::filesystem::is_regular_file(out("未知艺术家/未知专辑/00 - .._x.mp3")))
      << shownPath(1, kOutputColumn);

  restart();
  prompter.keptNamings.clear();
  chooseMenu(ID_ACTIVE_OUTPUT_NAMES);  // cancelled: nothing changes
  EXPECT_EQ(appfiles::readOutputNaming(files), naming);
}

TEST_F(ConversionWindowTest, AStoredPatternThatCannotNameIsNamedAtStartAndLeftOut) {
  appfiles::OutputNaming broken;
  broken.pattern = "{artist}/../{title}";
  ASSERT_TRUE(appfiles::storeOutputNaming(files, broken));
  prompter.messages.clear();
  restart();
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_NE(prompter.messages[0].text.find("{artist}/../{title}"), std::string::npos)
      << prompter.messages[0].text;
  addTones(1, 1.0);
  convert("MP3 CD Quality(128 Kbps)");
  EXPECT_TRUE(std::filesystem::is_regular_file(out("tone 1.MP3")) ||
              std::filesystem::is_regular_file(out("tone 1.mp3")));
}

}  // namespace
}  // namespace ui
