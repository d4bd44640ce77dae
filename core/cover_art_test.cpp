/*
 * Checks the folder search against real files in temporary folders, and the picture functions
 * against small headers built in memory. The header helpers write just enough bytes for the
 * parsers, which are reached through the public functions. The comment is unpacked again by a
 * decoder and a number reader written here, so an error in the code's own base64 or byte order
 * cannot cancel itself out.
 */
#include "core/cover_art.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "test_support.h"

namespace core {
namespace {

using testing_support::TemporaryFolder;

TEST(FolderArt, TheFirstKnownNameInAnyCaseThatIsAFile) {
  // `expected` is a bare name, joined to the temporary folder before the comparison; without a
  // value, no art may be found.
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::optional<std::string> expected;
  };
  for (const Case& c : {
           Case{{"Cover.JPG"}, {}, "Cover.JPG"},
           // cover.jpg, folder.jpg, front.jpg, cover.png: the first found wins.
           Case{{"cover.png", "FOLDER.jpg", "front.jpg"}, {}, "FOLDER.jpg"},
           Case{{"COVER.PNG", "Front.Jpg"}, {}, "Front.Jpg"},
           Case{{"cover.png"}, {"cover.jpg"}, "cover.png"},
           Case{{"cover.jpeg", "albumart.jpg", "cover.jpg.txt", "back.jpg"}, {}, std::nullopt},
       }) {
    TemporaryFolder folder;
    const std::string input = folder.write("song.flac", "");
    for (const std::string& name : c.files) folder.write(name, "picture");
    // A directory called cover.jpg has the best name but is not a file, so the search must go on
    // to cover.png.
    for (const std::string& name : c.folders) std::filesystem::create_directory(folder.file(name));
    std::optional<std::string> expected;
    if (c.expected) expected = folder.file(*c.expected);
    EXPECT_EQ(folderArtFor(input), expected) << (c.files.empty() ? "" : c.files.front());
  }
}

// The start of a PNG: the signature and the IHDR chunk.
std::string pngHeader(std::uint32_t width, std::uint32_t height, char depth, char colourType) {
  // The explicit length keeps the zero bytes, the first of which would otherwise end the string.
  // The chunk length 0x0d is 13: two sizes of 4 bytes, depth, colour type and the 3 bytes added
  // last.
  std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (std::uint32_t value : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
  }
  bytes += depth;
  bytes += colourType;
  bytes += std::string("\0\0\0", 3);
  return bytes;
}

// The start of a JPEG: SOI, an APP0 segment, then a baseline frame header.
std::string jpegHeader(std::uint16_t width, std::uint16_t height, char components) {
  // The APP0 length of 6 covers its own two bytes and "JFIF", so the frame header starts at 2 + 2
  // + 6 = 10.
  std::string bytes("\xff\xd8\xff\xe0\0\x06JFIF", 10);
  bytes += std::string("\xff\xc0\0\x11\x08", 5);
  bytes += static_cast<char>(height >> 8);
  bytes += static_cast<char>(height);
  bytes += static_cast<char>(width >> 8);
  bytes += static_cast<char>(width);
  bytes += components;
  // Nine zero bytes stand for three components of three bytes each. With them the frame segment
  // fills its stated length of 0x11, or 17: 2 + 1 + 2 + 2 + 1 + 9.
  return bytes + std::string(9, '\0');
}

TEST(PictureShape, ReadFromTheHeaderOfJpegAndPngOnly) {
  std::optional<PictureShape> png = pictureShape(pngHeader(600, 400, 8, 6));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->type, PictureType::Png);
  EXPECT_EQ(png->width, 600u);
  EXPECT_EQ(png->height, 400u);
  EXPECT_EQ(png->bitsPerPixel, 32u);

  std::optional<PictureShape> jpeg = pictureShape(jpegHeader(1200, 1000, 3));
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->type, PictureType::Jpeg);
  EXPECT_EQ(jpeg->width, 1200u);
  EXPECT_EQ(jpeg->height, 1000u);
  EXPECT_EQ(jpeg->bitsPerPixel, 24u);

  // A JPEG cut before its frame header is still a JPEG, of unknown size.
  std::optional<PictureShape> cut = pictureShape(jpegHeader(1, 1, 3).substr(0, 12));
  // Twelve bytes end right after the frame marker at 10, and the parser wants four bytes there
  // before it reads on.
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->width, 0u);

  // The bare PNG signature is refused too, because no IHDR chunk follows it.
  for (std::string other : {std::string(), std::string("GIF89a"), std::string("\x89PNG\r\n\x1a\n"),
                            std::string("<svg/>")})
    EXPECT_FALSE(pictureShape(other)) << other;
}

// `count` is the number of bits read but not yet written out; older bits stay in `bits` until they
// are shifted off the top, and the mask hides them. "TQ==" gives 12 bits: one byte is written and
// the 4 filler bits are dropped.
std::string base64Decoded(const std::string& text) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    bits = (bits << 6) | static_cast<std::uint32_t>(digits.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xff);
    }
  }
  return bytes;
}

std::uint32_t bigEndianAt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(PictureComment, AFlacPictureBlockOfTheFrontCoverInBase64) {
  // Lengths 0 to 2 past a multiple of three try each way base64 pads.
  for (std::size_t extra : {0u, 1u, 2u}) {
    // The header has 29 bytes, so the blocks have 32 + 9 + 29 = 70, then 71 and 72 bytes, and
    // their base64 ends in two, one and no `=`.
    const std::string picture = pngHeader(16, 9, 8, 2) + std::string(extra, '\x7f');
    std::optional<std::string> comment = pictureComment(picture);
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->size() % 4, 0u);
    const std::string block = base64Decoded(*comment);
    // A wrong size must stop the test here, since the reads below use fixed offsets.
    ASSERT_EQ(block.size(), 32 + 9 + picture.size()) << extra;
    EXPECT_EQ(bigEndianAt(block, 0), 3u);  // front cover
    EXPECT_EQ(bigEndianAt(block, 4), 9u);
    EXPECT_EQ(block.substr(8, 9), "image/png");
    // The nine bytes of the type name end at 8 + 9 = 17. From there each number takes four bytes,
    // up to the picture's length at 37 and its bytes from 41.
    EXPECT_EQ(bigEndianAt(block, 17), 0u);  // description
    EXPECT_EQ(bigEndianAt(block, 21), 16u);
    EXPECT_EQ(bigEndianAt(block, 25), 9u);
    EXPECT_EQ(bigEndianAt(block, 29), 24u);
    EXPECT_EQ(bigEndianAt(block, 37), picture.size());
    EXPECT_EQ(block.substr(41), picture);
  }
  EXPECT_FALSE(pictureComment("not a picture"));
}

TEST(MetadataFile, EscapesTheFormatsOwnMarks) {
  // The padding of a base64 value is escaped, while `+`, `/` and the `=` after the key stay as
  // they are.
  EXPECT_EQ(metadataFileWithTag("METADATA_BLOCK_PICTURE", "ab+/cd=="),
            ";FFMETADATA1\nMETADATA_BLOCK_PICTURE=ab+/cd\\=\\=\n");
  // An escaped newline remains a real newline with a backslash before it, not the letter n.
  EXPECT_EQ(metadataFileWithTag("k", "a;b#c\\d\ne"), ";FFMETADATA1\nk=a\\;b\\#c\\\\d\\\ne\n");
}

}  // namespace
}  // namespace core
