#pragma once
// Argument vectors for the encoder, built from a preset's command template.

#include <string>
#include <string_view>
#include <vector>

#include "core/cover_art.h"
#include "core/preset_catalogue.h"
#include "core/source_facts.h"

namespace core {

// Splits `commandTemplate` at blanks outside double quotes, drops the quotes, and puts each
// "%s" value in, in order. A value always stays inside its one argument: blanks, quotes or a
// leading dash in a path never make another argument or an option.
std::vector<std::string> commandArguments(std::string_view commandTemplate,
                                          const std::vector<std::string>& values);

// A cover that comes from outside the source's own streams, as a second input of the encoder.
struct AddedCover {
  enum class Kind {
    None,
    PictureFile,   // a JPEG or PNG file, taken as an attached picture
    MetadataFile,  // an FFmpeg metadata file whose tags (the picture comment) join the source's
  };
  Kind kind = Kind::None;
  std::string path;
  PictureType pictureType = PictureType::Jpeg;  // of a PictureFile

  bool operator==(const AddedCover&) const = default;
};

// The encoder's arguments that convert `inputPath` into `outputPath` with `preset`: its template
// filled in, with what carries the source's tags and covers over, as far as the target holds them.
// An added cover replaces the source's cover streams. The paths are passed as encoderPathArgument
// gives them.
std::vector<std::string> conversionArguments(const std::string& program, const FormatPreset& preset,
                                             const std::string& inputPath,
                                             const std::string& outputPath,
                                             const SourceFacts& facts,
                                             const AddedCover& addedCover = {});

// The arguments that copy the input's stream `stream` (an attached picture) as it is into
// `picturePath`.
std::vector<std::string> pictureExtractionArguments(const std::string& program,
                                                    const std::string& inputPath, int stream,
                                                    const std::string& picturePath);

// The arguments that decode `inputPath` into raw 8 kHz mono signed 16-bit little-endian samples
// at `pcmPath`, for the AMR-NB encoder of this program.
std::vector<std::string> amrNbPcmArguments(const std::string& program, const std::string& inputPath,
                                           const std::string& pcmPath);

// The encoder program: "ffmpeg" in the executable's own folder when it lies there, else the bare
// name, which is looked up on PATH.
std::string encoderProgram();

// A path as the encoder must be given it: ffmpeg reads "name:..." as a protocol and "-" as a
// standard stream, so a relative path gets a leading "./".
std::string encoderPathArgument(const std::string& path);

// The probe's arguments: the program, "-i" and the input path.
std::vector<std::string> probeArguments(const std::string& program, const std::string& inputPath);

}  // namespace core
