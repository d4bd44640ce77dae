#pragma once
// Covers from outside the source's own streams: the art a folder keeps beside its tracks, and the
// picture comment through which Ogg Vorbis and Opus files hold a cover.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// No output takes a cover larger than this: a FLAC picture block cannot hold much more (its
// length has 24 bits, at most 16,777,215 bytes), and a cover that size is a scan, not a cover.
inline constexpr std::uint64_t kCoverByteLimit = 16'000'000;
// The row's note when a cover was left out for its size; it names the limit above.
inline constexpr std::string_view kCoverOverLimitNote = "cover left out: larger than 16 MB";

// The folder's own art beside `inputPath`: the first of cover.jpg, folder.jpg, front.jpg and
// cover.png (in any letter case) that is a file. Nothing when the folder has none.
std::optional<std::string> folderArtFor(const std::string& inputPath);

enum class PictureType { Jpeg, Png };

// What a picture's first bytes say of it.
struct PictureShape {
  PictureType type = PictureType::Jpeg;
  std::uint32_t width = 0;  // 0 when the header does not say
  std::uint32_t height = 0;
  std::uint32_t bitsPerPixel = 0;
};

// The shape of a JPEG or PNG picture; nothing for any other bytes.
std::optional<PictureShape> pictureShape(std::string_view picture);

// The value of a METADATA_BLOCK_PICTURE comment that holds `picture` as the front cover: a FLAC
// picture block in base64. Nothing when the bytes are not a JPEG or PNG picture.
std::optional<std::string> pictureComment(std::string_view picture);

// An FFmpeg metadata file that holds one tag, for the encoder to read as an input: a tag this
// large cannot go on its command line (one argument holds at most 128 KiB).
std::string metadataFileWithTag(std::string_view key, std::string_view value);

}  // namespace core
