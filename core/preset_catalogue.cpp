/*
 * Holds the table of built-in conversion targets and serves it as a list of FormatPreset rows. The
 * table itself is constant data made of plain pointers; the first call to presetCatalogue copies
 * it into a vector of owning strings, and later calls return a view of that same vector.
 * findPreset searches whatever list it is given and answers with a pointer into it, so nothing is
 * copied on lookup. The order of the table carries through to the view, and the catalogue's tests
 * address rows by position, so a row put in the middle shifts the ones after it.
 */
#include "core/preset_catalogue.h"

#include <iterator>
#include <vector>

namespace core {
namespace {

// The form a row has in the constant table: the same members as FormatPreset, with character
// pointers in place of std::string so that the whole table can be constexpr. Rows are filled in by
// position, so a change in the order of members changes the meaning of every row below. Video rows
// stop after the extension and take the defaults for the rest.
struct PresetRow {
  // The table runs in three blocks: nine audio rows, thirty-nine video rows, then three audio
  // rows. Code that wants one kind has to test this member and cannot stop at the first row of the
  // other kind.
  PresetKind kind;
  // The key that findPreset compares, so it has to be unique: of two rows with one name, the
  // second could not be reached by name. Similar rows differ only in details such as "480x320"
  // against "640x480".
  const char* displayName;
  // Written as a raw string because the placeholders carry their own double quotes, which keep a
  // path with spaces in one piece. The options stand between the input and the output, where
  // ffmpeg applies them to the output; moved before "-i" they would describe the input. The audio
  // rows name their container with -f. The WMV and 3GP rows do not, so there the container follows
  // from the extension of the output name.
  const char* commandTemplate;
  // Not a key: both MP3 rows have ".MP3", and many video rows share ".MP4".
  const char* extension;
  // Has to agree with the template. The TagsAndCover rows (MP3, FLAC, M4A) select the sound with
  // "-map 0:a:0" and leave out -vn, since -vn would also drop the attached picture. The
  // TagsAndCoverComment rows (Ogg, Opus) can use -vn, because their cover travels as a tag and not
  // as a stream.
  KeptMetadata keeps = KeptMetadata::None;
  // The name of the codec, which may differ from the encoder asked for in the template: the Opus
  // row passes "-acodec libopus" but says "opus" here. The MP3, AIFF, AU, WAV and Ogg rows pass no
  // -acodec at all and rely on the container's default, so for them this is the one place where
  // the row states its codec. The tests compare it with what is read back from a converted file.
  const char* audioCodec = "";
  // Two rows of one format need different names here, as with "mp3" and "mp3-160". The default is
  // a string and not a null pointer because presetCatalogue constructs a std::string from it,
  // which a null pointer would make undefined.
  const char* shortName = "";
};

// In catalogue order. The audio rows pass bit rates in kilobits ("128k"), as their names say, and
// the AC-3 row encodes AC-3; the video rows are never offered and stay as they were.
// Rows that hold a cover map only the first audio stream themselves: the conversion adds the
// source's cover pictures, and nothing else of a video source, so a video stream never reaches
// an audio file. The other audio rows drop every picture and video stream with -vn.
// MP3 and AIFF write ID3v2.3 tags, the version common players read.
constexpr PresetRow kPresetTable[] = {
    {PresetKind::Audio, R"(MP3 CD Quality(128 Kbps))",
     R"("%s" -y -i "%s" -map 0:a:0 -ar 44100 -ac 2 -ab 128k -id3v2_version 3 -f mp3 "%s")",
     R"(.MP3)", KeptMetadata::TagsAndCover, "mp3", "mp3"},
    {PresetKind::Audio, R"(MP3 High Quality(160 Kbps))",
     R"("%s" -y -i "%s" -map 0:a:0 -ar 44100 -ac 2 -ab 160k -id3v2_version 3 -f mp3 "%s")",
     R"(.MP3)", KeptMetadata::TagsAndCover, "mp3", "mp3-160"},
    {PresetKind::Audio, R"(AIFF High Quality(1400 Kbps))",
     R"("%s" -y -i "%s" -vn -ar 44100 -ac 2 -ab 1400k -write_id3v2 1 -id3v2_version 3 -f aiff "%s")",
     R"(.AIFF)", KeptMetadata::Tags, "pcm_s16be", "aiff"},
    {PresetKind::Audio, R"(AMR High Quality)",
     R"("%s" -y -i "%s" -vn -ar 8000 -ac 1 -ab 12.2k -f amr "%s")", R"(.AMR)", KeptMetadata::None,
     kAmrNbCodec, "amr"},
    {PresetKind::Audio, R"(AU High Quality(1400 Kbps))",
     R"("%s" -y -i "%s" -vn -ar 44100 -ac 2 -ab 1400k -f au "%s")", R"(.AU)", KeptMetadata::Tags,
     "pcm_s16be", "au"},
    {PresetKind::Audio, R"(MPEG High Quality(160 Kbps))",
     R"("%s" -y -i "%s" -vn -acodec mp2 -ab 160k -f mpeg "%s")", R"(.MPEG)", KeptMetadata::None,
     "mp2", "mpeg"},
    {PresetKind::Audio, R"(WAV High Quality(1400 Kbps))",
     R"("%s" -y -i "%s" -vn -ar 44100 -ac 2 -ab 1400k -f wav "%s")", R"(.WAV)", KeptMetadata::Tags,
     "pcm_s16le", "wav"},
    {PresetKind::Audio, R"(AC3 High Quality(1400 Kbps))",
     R"("%s" -y -i "%s" -vn -ar 44100 -ac 2 -acodec ac3 -ab 256k -f ac3 "%s")", R"(.AC3)",
     KeptMetadata::None, "ac3", "ac3"},
    {PresetKind::Audio, R"(OGG High Quality(128 Kbps))",
     R"("%s" -y -i "%s" -vn -ar 44100 -ac 2 -ab 128k -f ogg "%s")", R"(.OGG)",
     KeptMetadata::TagsAndCoverComment, "vorbis", "ogg"},
    {PresetKind::Video, R"(iPod H.264 Video(29.97 fps; 320x240; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 320x240 -b 900000 -acodec libfaac -ab 96000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(iPod H.264 Video for TV(29.97 fps; 640x480; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 640x480 -b 900000 -acodec libfaac -ab 96000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(iPod MPEG4 Video(29.97 fps; 320x240; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 29.97 -s 320x240 -b 900000 -acodec libfaac -ab 96000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(iPod MPEG4 Video for TV(29.97 fps; 640x480; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 29.97 -s 640x480 -b 2000000 -acodec libfaac -ab 96000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(iPod touch H.264 Video(29.97 fps; 480x320; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 480x320 -b 1000000 -acodec libfaac -ab 96000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(iPod touch H.264 Video AVC for TV(29.97 fps; 640x480; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 640x480 -b 1000000 -acodec libfaac -ab 96000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(iPod touch MPEG4 Video(29.97 fps; 480x320; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 29.97 -s 480x320 -b 1000000 -acodec libfaac -ab 96000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(iPod touch MPEG4 Video for TV(29.97 fps; 640x480; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 29.97 -s 640x480 -b 1000000 -acodec libfaac -ab 96000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(iPhone Video(MP4 H.264; 29.97 fps; 480x320; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 480x320 -b 1000000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(iPhone Video(MP4 H.264; 29.97 fps; 640x480; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 640x480 -b 1000000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(iPhone Video(MP4 MPEG4; 30 fps; 480x320; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 30.00 -s 480x320 -b 900000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(iPhone Video(MP4 MPEG4; 29.97 fps; 640x480; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 30.00 -s 640x480 -b 900000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(PSP H.264 Video(29.97 fps; 480x272; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 480x272 -b 768000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f psp "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(PSP H.264 Video for TV(29.97 fps; 720x480; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 720x480 -b 768000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f psp "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(PSP MPEG4 Video(29.97 fps; 368x208; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 29.97 -s 368x208 -b 900000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f psp "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(PSP AVI MJPEG Video(29.97 fps; 480x272; PCM))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mjpeg -r 29.97 -s 480x272 -b 900000 -acodec pcm_s16le -ab 128000 -ar 44100 -ac 2 -f avi "%s")",
     R"(.AVI)"},
    {PresetKind::Video, R"(Apple TV H.264 Video(29.97 fps; 720x480; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 720x480 -b 4000000 -acodec libfaac -ab 128000 -ar 48000 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(Apple TV H.264 HD Video(24 fps; 1280x720; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 1280x720 -b 4000000 -acodec libfaac -ab 128000 -ar 48000 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(Apple TV MPEG4 Video(29.97 fps; 720x432; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 29.97 -s 720x432 -b 1500000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(Zune WMV(WMV2; 25 fps; 320x240; wma))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec wmv2 -r 25.00 -s 320x240 -b 512000 -acodec wmav2 -ab 32000 -ar 44100 -ac 2 "%s")",
     R"(.WMV)"},
    {PresetKind::Video, R"(Zune MPEG Video(29.97 fps; 320x240; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 29.97 -s 320x240 -b 1200000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(Zune H.264 Video(29.97 fps; 320x240; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 320x240 -b 1200000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(Zune MPEG4 Video(29.97 fps; 320x240; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 29.97 -s 320x240 -b 1200000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(Xbox360 DIVX Video(AVI; 29.97 fps; 720x480; MP3))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libxvid -r 29.97 -s 720x480 -b 2000000 -acodec libmp3lame -ab 128000 -ar 44100 -ac 2 -f avi "%s")",
     R"(.AVI)"},
    {PresetKind::Video, R"(Xbox360 DIVX HD Video(AVI; 29.97 fps; 1280x720; MP3))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libxvid -r 29.97 -s 1280x720 -b 5000000 -acodec libmp3lame -ab 128000 -ar 44100 -ac 2 -f avi "%s")",
     R"(.AVI)"},
    {PresetKind::Video, R"(Xbox360 MPEG4 Video(29.97 fps; 640x480; AC3))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 29.97 -s 640x480 -b 2500000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(Xbox360 XVID Video(29.97 fps; 720x480; MP3))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libxvid -r 29.97 -s 720x480 -b 2000000 -acodec libmp3lame -ab 128000 -ar 44100 -ac 2 -f avi "%s")",
     R"(.AVI)"},
    {PresetKind::Video, R"(Xbox360 XVID HD Video(29.97 fps; 1280x720; MP3))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libxvid -r 29.97 -s 1280x720 -b 5000000 -acodec libmp3lame -ab 128000 -ar 44100 -ac 2 -f avi "%s")",
     R"(.AVI)"},
    {PresetKind::Video, R"(PS3 H.264 Video(29.97 fps; 720x480; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 720x480 -b 1200000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f psp "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(PS3 H.264 HD Video(29.97 fps; 1280x720; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 1280x720 -b 4000000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f psp "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(PS3 DivX Video(29.97 fps; 720x480; MP3))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 29.97 -s 720x480 -b 1200000 -acodec libmp3lame -ab 128000 -ar 44100 -ac 2 -f psp -vtag DX50 "%s")",
     R"(.AVI)"},
    {PresetKind::Video, R"(PS3 DivX HD Video(29.97 fps; 1280x720; MP3))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec mpeg4 -r 29.97 -s 1280x720 -b 5000000 -acodec libmp3lame -ab 128000 -ar 44100 -ac 2 -f psp -vtag DX50 "%s")",
     R"(.AVI)"},
    {PresetKind::Video, R"(PS3 H.264 HD Video(29.97 fps; 1920x1080; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 1920x1080 -b 4000000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f psp "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(Blackberry Storm (MP4 H.264; 15 fps; 480x360; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 15.00 -s 480x360 -b 256000 -acodec libfaac -ab 96000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(3GP Video(29.97 fps; 352x288; AAC))",
     R"("%s" -y -i "%s" -ab 15k -acodec libfaac -ac 1 -ar 16000 -vcodec h263 -r 29.97 -b 256000 -s 352x288 -qscale 4 "%s")",
     R"(.3GP)"},
    {PresetKind::Video, R"(3GP Video(29.97 fps; 704x576; AAC))",
     R"("%s" -y -i "%s" -ab 15k -acodec libfaac -ac 1 -ar 16000 -vcodec h263 -r 29.97 -b 2000000 -s 704x576 -qscale 4 "%s")",
     R"(.3GP)"},
    {PresetKind::Video, R"(Archos (MP4 H.264; 29.97 fps; 800x480; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 800x480 -b 3000000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    {PresetKind::Video, R"(Archos (WMV; 29.97 fps; 800x480; wmav1))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec wmv2 -r 29.97 -s 800x480 -b 2500000 -acodec wmav2 -ab 128000 -ar 44100 -ac 2 "%s")",
     R"(.WMV)"},
    {PresetKind::Video, R"(Creative ZEN (MP4 H.264; 30 fps; 480x272; AAC))",
     R"("%s" -y -i "%s" -ss 0.00 -vcodec libx264 -r 29.97 -s 480x272 -b 768000 -acodec libfaac -ab 128000 -ar 44100 -ac 2 -f mp4 "%s")",
     R"(.MP4)"},
    // Lossless keeps the source's rate, channels and sample depth.
    {PresetKind::Audio, R"(FLAC Lossless)",
     R"("%s" -y -i "%s" -map 0:a:0 -acodec flac -f flac "%s")", R"(.FLAC)",
     KeptMetadata::TagsAndCover, "flac", "flac"},
    // Opus runs at 48 kHz whatever the source's rate.
    {PresetKind::Audio, R"(Opus High Quality(128 Kbps))",
     R"("%s" -y -i "%s" -vn -ar 48000 -ac 2 -acodec libopus -ab 128k -f opus "%s")", R"(.OPUS)",
     KeptMetadata::TagsAndCoverComment, "opus", "opus"},
    // The index goes to the front of the file, so that players can start before it is all read.
    {PresetKind::Audio, R"(M4A AAC High Quality(192 Kbps))",
     R"("%s" -y -i "%s" -map 0:a:0 -ar 44100 -ac 2 -acodec aac -ab 192k -movflags +faststart -f ipod "%s")",
     R"(.M4A)", KeptMetadata::TagsAndCover, "aac", "m4a"},
};

}  // namespace

// The view, and any pointer or reference to a row, stays valid until static objects are destroyed
// at exit, since the vector behind it is never changed after it is built. The language makes the
// first call initialise the vector exactly once, even when several threads arrive together; the
// others wait for it.
std::span<const FormatPreset> presetCatalogue() {
  // The lambda is called on the spot, so a loop can fill the vector while the static itself is
  // const.
  static const std::vector<FormatPreset> rows = [] {
    std::vector<FormatPreset> built;
    // Sized for the whole table up front, so the rows are not moved, strings and all, as the
    // vector grows.
    built.reserve(std::size(kPresetTable));
    for (const PresetRow& row : kPresetTable) {
      // Filled by position as well. Five of these members are strings, so exchanging two of them
      // in either struct would still compile and put, say, the extension where the codec belongs.
      // Keep this list, PresetRow and FormatPreset in the same order. Each conversion to
      // std::string copies the text, so the built rows do not refer back to the table.
      built.push_back({row.kind, row.displayName, row.commandTemplate, row.extension, row.keeps,
                       row.audioCodec, row.shortName});
    }
    return built;
  }();
  // Converts to a span over the vector, without a copy of the rows.
  return rows;
}

// A linear scan that compares length and bytes, so case, spaces and brackets all count: "MP3 CD
// Quality(128 Kbps)" finds the first built-in row, while "MP3 CD Quality" finds none. The result
// points into the storage behind `catalogue` and lives only as long as that does. With a list held
// in a vector, adding rows may move them and leave the pointer dangling.
const FormatPreset* findPreset(std::span<const FormatPreset> catalogue,
                               std::string_view displayName) {
  // Bound by reference on purpose: with a copy, the address returned below would be that of a loop
  // variable that is already gone.
  for (const FormatPreset& preset : catalogue) {
    if (preset.displayName == displayName) return &preset;
  }
  // Also the answer for an empty catalogue, so callers have to test the pointer before they use
  // it.
  return nullptr;
}

}  // namespace core
