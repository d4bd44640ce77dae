/*
 * Finds the cover picture in a track's folder, and packs a picture into a text comment. The
 * leading bytes choose the PNG or JPEG parser, which reads header fields and decodes no pixels.
 * The parsed shape and the untouched picture then become one block of big-endian fields, and the
 * whole block becomes base64. The metadata text can carry that result, whose padding it escapes.
 * No state is kept between calls.
 */
#include "core/cover_art.h"

#include <array>

#include "platform/ascii_case.h"
#include "platform/folder_listing.h"
#include "platform/paths.h"

namespace core {
namespace {

// In the order a folder's art is looked for.
constexpr std::array<std::string_view, 4> kFolderArtNames = {"cover.jpg", "folder.jpg", "front.jpg",
                                                             "cover.png"};

// The caller must keep `at + count` within `bytes`, and `count` at 4 or less so the value fits.
// The cast keeps a byte of 0x80 or more from spreading its sign over the higher bits.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

void appendBigEndian32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xff);
}

std::optional<PictureShape> pngShape(std::string_view bytes) {
  // The signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
  constexpr std::size_t kIhdrEnd = 8 + 8 + 10;
  // The 26 bytes end just past the colour type at offset 25, so every read below is in range. A
  // shorter PNG gives nothing, while a cut JPEG still gives its type.
  if (bytes.size() < kIhdrEnd || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  PictureShape shape{PictureType::Png, bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4), 0};
  const std::uint32_t depth = static_cast<unsigned char>(bytes[24]);
  // The depth is per channel, so 8-bit RGBA gives 8 * 4 = 32. A palette pixel is a single index;
  // an unknown colour type leaves 0.
  switch (bytes[25]) {
    case 0:  // grey
    case 3:  // palette
      shape.bitsPerPixel = depth;
      break;
    case 2:  // RGB
      shape.bitsPerPixel = depth * 3;
      break;
    case 4:  // grey and alpha
      shape.bitsPerPixel = depth * 2;
      break;
    case 6:  // RGBA
      shape.bitsPerPixel = depth * 4;
      break;
    default:
      break;
  }
  return shape;
}

PictureShape jpegShape(std::string_view bytes) {
  PictureShape shape{PictureType::Jpeg, 0, 0, 0};
  // Segments after the start marker: FF, the marker, a two-byte length that counts itself. The
  // frame header (SOF0 to SOF15 but DHT, JPG and DAC) holds the precision, height, width and
  // number of components.
  std::size_t at = 2;
  while (at + 4 <= bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xff) {
    const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker == 0xd9 || marker == 0xda) break;  // end of image, start of scan
    const std::uint32_t length = bigEndian(bytes, at + 2, 2);
    const bool frame =
        marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    // The component count at `at + 9` is the last byte read, so a header cut before it leaves the
    // sizes at 0.
    if (frame && at + 10 <= bytes.size()) {
      shape.height = bigEndian(bytes, at + 5, 2);
      shape.width = bigEndian(bytes, at + 7, 2);
      shape.bitsPerPixel = static_cast<unsigned char>(bytes[at + 4]) *
                           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 9]));
      break;
    }
    // The length leaves out the two marker bytes: a segment at 2 with length 6 leads to 10. Even a
    // length of 0 moves forward, so the loop must end.
    at += 2 + length;
  }
  return shape;
}

std::string base64(std::string_view bytes) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t at = 0;
  for (; at + 3 <= bytes.size(); at += 3) {
    const std::uint32_t group = bigEndian(bytes, at, 3);
    for (int shift = 18; shift >= 0; shift -= 6) out += kDigits[(group >> shift) & 0x3f];
  }
  const std::size_t left = bytes.size() - at;
  if (left > 0) {
    // The last one or two bytes move to the top of a 24-bit group, with zeros below. The single
    // byte 0x4d becomes 0x4d0000, digits 19 and 16, and so "TQ==".
    const std::uint32_t group = bigEndian(bytes, at, left) << (8 * (3 - left));
    out += kDigits[(group >> 18) & 0x3f];
    out += kDigits[(group >> 12) & 0x3f];
    out += left == 2 ? kDigits[(group >> 6) & 0x3f] : '=';
    out += '=';
  }
  return out;
}

}  // namespace

std::optional<std::string> folderArtFor(const std::string& inputPath) {
  const std::string folder = platform::folderOf(inputPath);  // ends with a separator
  // An empty folder is listed as ".", but the path returned is then the bare name.
  platform::FolderListing listing = platform::listFolder(folder.empty() ? "." : folder);
  // The wanted names form the outer loop so that their rank decides, not the order of the listing.
  for (std::string_view wanted : kFolderArtNames) {
    for (const std::string& name : listing.names) {
      if (!platform::equalIgnoringAsciiCase(name, wanted)) continue;
      // The listed spelling is kept, since a case-sensitive file system would not open the wanted
      // one.
      std::string path = folder + name;
      if (platform::pathStatus(path).kind == platform::PathKind::File) return path;
    }
  }
  return std::nullopt;
}

std::optional<PictureShape> pictureShape(std::string_view picture) {
  if (picture.starts_with("\x89PNG\r\n\x1a\n")) return pngShape(picture);
  // The third byte already belongs to the first segment's marker, which is why the parser starts
  // at offset 2.
  if (picture.starts_with("\xff\xd8\xff")) return jpegShape(picture);
  return std::nullopt;
}

std::optional<std::string> pictureComment(std::string_view picture) {
  std::optional<PictureShape> shape = pictureShape(picture);
  if (!shape) return std::nullopt;
  constexpr std::uint32_t kFrontCover = 3;
  const std::string_view mime = shape->type == PictureType::Png ? "image/png" : "image/jpeg";
  std::string block;
  // The 32 bytes are the eight four-byte numbers below.
  block.reserve(32 + mime.size() + picture.size());
  appendBigEndian32(block, kFrontCover);
  appendBigEndian32(block, static_cast<std::uint32_t>(mime.size()));
  block += mime;
  appendBigEndian32(block, 0);  // no description
  appendBigEndian32(block, shape->width);
  appendBigEndian32(block, shape->height);
  appendBigEndian32(block, shape->bitsPerPixel);
  appendBigEndian32(block, 0);  // colours: only for a palette, and then optional
  appendBigEndian32(block, static_cast<std::uint32_t>(picture.size()));
  block += picture;
  return base64(block);
}

// Key and value are escaped alike, but the `=` between them stays bare to mark where the key ends:
// `k` with `a=b` gives `k=a\=b`.
std::string metadataFileWithTag(std::string_view key, std::string_view value) {
  std::string text = ";FFMETADATA1\n";
  // The format escapes its own marks with a backslash.
  auto append = [&text](std::string_view part) {
    for (char c : part) {
      if (c == '=' || c == ';' || c == '#' || c == '\\' || c == '\n') text += '\\';
      text += c;
    }
  };
  append(key);
  text += '=';
  append(value);
  text += '\n';
  return text;
}

}  // namespace core
