/*
 * Checks patterns from text to finished names, mostly through a helper that parses and expands in
 * one step. Tables pair a pattern and its tags with the expected folders and base name, and
 * separate tests cover the missing-tag words, hostile-looking values, long names and refused
 * patterns. Names are compared as whole `PatternName` values, so a part that lands in the wrong
 * folder fails too.
 */
#include "core/output_name_pattern.h"

#include <gtest/gtest.h>

namespace core {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `PatternName`, outside the unnamed one. The quotes make empty parts and blanks at the ends
// visible in a failure.
void PrintTo(const PatternName& name, std::ostream* out) {
  for (const std::string& folder : name.folders) *out << '"' << folder << "\"/";
  *out << '"' << name.baseName << '"';
}

namespace {

PatternName expanded(std::string_view pattern, const SourceTags& tags, bool safeNames = false,
                     const std::string& input = "/in/song.flac") {
  NamePatternParse parsed = NamePattern::parse(pattern);
  EXPECT_TRUE(parsed.pattern) << pattern << ": " << parsed.error;
  // EXPECT does not stop the test, so a failed parse returns an empty name here instead of
  // dereferencing nothing.
  if (!parsed.pattern) return {};
  // 4 is the extension's size in bytes, which leaves 243 for the base name.
  return parsed.pattern->expand(input, tags, safeNames, 4);
}

// The two artist tags differ so that a mix-up of the fields shows, and track, disc and date each
// hold more than the part that should be used.
const SourceTags kFullTags = {
    {"artist", "Nina"}, {"album_artist", "Various"}, {"album", "Blue"},      {"track", "3/12"},
    {"disc", "2/2"},    {"title", "Lilac Wine"},     {"date", "1966-05-01"}, {"genre", "Jazz"},
};

TEST(NamePattern, FillsEachFieldAndFallsBackWhenATagIsMissing) {
  struct Case {
    const char* pattern;
    SourceTags tags;
    PatternName expected;
  } cases[] = {
      // The default is the source's own base name, as outputs were always named.
      {"{name}", kFullTags, {{}, "song"}},
      {"{artist}/{album}/{track:02} - {title}", kFullTags, {{"Nina", "Blue"}, "03 - Lilac Wine"}},
      {"{albumartist}/{disc}-{track:3} {year} {genre}",
       kFullTags,
       {{"Various"}, "2-003 1966 Jazz"}},
      {"{track}", {{"track", "0007"}}, {{}, "7"}},
      {"{track:02}", {{"track", "A1"}}, {{}, "A1"}},
      {"{year}", {{"date", "05/01/1971"}}, {{}, "1971"}},
      {"{year}", {{"year", "1999"}}, {{}, "1999"}},
      {"{artist}/{album}/{track:02} {title}", {}, {{"Unknown Artist", "Unknown Album"}, "00 song"}},
      {"{albumartist}/{disc} {year} {genre}",
       {{"artist", "Nina"}, {"date", "n/a"}},
       {{"Nina"}, "1 Unknown Year Unknown Genre"}},
      // A blank tag counts as missing; the title of a source with no base name is a word.
      {"{artist}", {{"artist", "  "}}, {{}, "Unknown Artist"}},
      {"{title}", {}, {{}, "song"}},
  };
  for (const Case& c : cases) EXPECT_EQ(expanded(c.pattern, c.tags), c.expected) << c.pattern;
  // The base name of ".hidden" is empty. A title then takes the missing word, while "{name}" stays
  // empty and leaves only the extension.
  EXPECT_EQ(expanded("{title}", {}, false, "/in/.hidden"), (PatternName{{}, "Unknown Title"}));
  EXPECT_EQ(expanded("{name}", {}, false, "/in/.hidden"), (PatternName{{}, ""}));
}

// The window gives the words of its language; one with a separator still makes one name.
TEST(NamePattern, MissingTagsTakeTheGivenWords) {
  MissingTagWords words{"未知艺术家", "Album/Unknown", "t", "y", "g"};
  NamePatternParse parsed = NamePattern::parse("{artist}/{album}/{year} {genre}");
  // Fatal, since the next statement dereferences the pattern.
  ASSERT_TRUE(parsed.pattern) << parsed.error;
  EXPECT_EQ(parsed.pattern->expand("/in/song.flac", {}, false, 4, words),
            (PatternName{{"未知艺术家", "Album_Unknown"}, "y g"}));
}

// The same title appears with `safeNames` off and on: "C:*?\"<>|" stays as it is in the first case
// and becomes "C" and seven "_" in the second.
TEST(NamePattern, NoValueLeavesItsNameOrTheOutputFolder) {
  struct Case {
    const char* pattern;
    SourceTags tags;
    bool safeNames;
    PatternName expected;
  } cases[] = {
      {"{artist}/{title}", {{"artist", "../x"}, {"title", "a/b"}}, false, {{".._x"}, "a_b"}},
      {"{artist}/{album}/{title}",
       {{"artist", ".."}, {"album", "."}, {"title", ".."}},
       false,
       {{"__", "_"}, ".."}},
      {"{artist}/x", {{"artist", "/etc"}}, false, {{"_etc"}, "x"}},
      {"{title}", {{"title", "a\\..\\b"}}, false, {{}, "a_.._b"}},
      {"{title}", {{"title", "C:*?\"<>|"}}, false, {{}, "C:*?\"<>|"}},
      {"{title}", {{"title", "C:*?\"<>|"}}, true, {{}, "C_______"}},
      // A value is trimmed; the pattern's own blank still ends the folder.
      {"{album} /{title}",
       {{"album", "Vol. 1. "}, {"title", "tab\there."}},
       true,
       {{"Vol. 1__"}, "tab_here_"}},
      {"{name}", {}, true, {{}, "song"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(expanded(c.pattern, c.tags, c.safeNames), c.expected) << c.pattern;
}

TEST(NamePattern, CutsLongNamesBetweenCharacters) {
  // 150 two-byte characters: 300 bytes.
  std::string longTitle;
  for (int i = 0; i < 150; ++i) longTitle += "\xC3\xA9";
  // One value fills both a folder and the base name, so the two limits are seen side by side.
  PatternName name = expanded("{title}/{title}", {{"title", longTitle}});
  ASSERT_EQ(name.folders.size(), 1u);
  EXPECT_EQ(name.folders[0].size(), 254u);  // 255 would split a character
  // Room is left for a four-byte extension and a "-N" number.
  EXPECT_LE(name.baseName.size() + 4 + 8, 255u);
  // With 243 bytes of room, two-byte characters fill 242. The lower bound catches a cut that takes
  // far too much, and the even size below catches half a character.
  EXPECT_GE(name.baseName.size(), 240u);
  EXPECT_EQ(name.baseName.size() % 2, 0u);
}

TEST(NamePattern, RefusesPatternsThatCannotName) {
  // The first six fail for an empty, "." or ".." part, the next five for the field or its width,
  // and the last two for an unpaired brace.
  for (const char* pattern :
       {"", "/{title}", "{artist}/", "{artist}//{title}", "../{title}", "{artist}/./{title}",
        "{band}", "{title:02}", "{track:0}", "{track:x}", "{track:123}", "{title", "title}"}) {
    NamePatternParse parsed = NamePattern::parse(pattern);
    EXPECT_FALSE(parsed.pattern) << pattern;
    EXPECT_FALSE(parsed.error.empty()) << pattern;
  }
  // Also shows that the default text parses, as the constructor would throw otherwise.
  EXPECT_TRUE(NamePattern().isDefault());
}

TEST(OutputExtension, KeepsTheCatalogueCaseOrLowersIt) {
  EXPECT_EQ(outputExtension(".MP3", false), ".MP3");
  EXPECT_EQ(outputExtension(".MP3", true), ".mp3");
}

}  // namespace
}  // namespace core
