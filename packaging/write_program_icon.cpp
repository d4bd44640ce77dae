// Writes the program's icon, the very picture the window shows, into a hicolor icon theme folder
// for the desktop's application menu: as SVG for any size, and as PNG in the fixed sizes that
// desktops without SVG support look for.
#include <cstdio>
#include <filesystem>
#include <string>

#include <wx/bmpbndl.h>
#include <wx/image.h>
#include <wx/init.h>

#include "resources/resource_ids.h"
#include "resources/resource_images.h"

namespace {

constexpr const char* kIconName = "tarnvox-audio-converter";
constexpr int kPngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// `name` in the theme's folder for `size` ("scalable" or "48x48"), its folders made.
std::filesystem::path iconPath(const std::filesystem::path& theme, const std::string& size,
                               const char* extension) {
  std::filesystem::path folder = theme / size / "apps";
  std::filesystem::create_directories(folder);
  return folder / (std::string(kIconName) + extension);
}

bool writeSvg(const std::filesystem::path& path, std::string_view svg) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  // The text begins with the line break after its raw-string opening.
  while (!svg.empty() && (svg.front() == '\n' || svg.front() == ' ')) svg.remove_prefix(1);
  bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
  written = std::fputc('\n', file) != EOF && written;
  return std::fclose(file) == 0 && written;
}

int writeIcons(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s HICOLOR_FOLDER\n", argv[0]);
    return 2;
  }
  wxInitializer wx(argc, argv);
  if (!wx.IsOk()) {
    std::fprintf(stderr, "%s: cannot start wxWidgets\n", argv[0]);
    return 1;
  }
  wxImage::AddHandler(new wxPNGHandler);
  auto icon = resourceImage(IDR_MAINFRAME);
  if (!icon) {
    std::fprintf(stderr, "%s: the program has no icon picture\n", argv[0]);
    return 1;
  }
  const std::filesystem::path theme = argv[1];
  std::filesystem::path svgPath = iconPath(theme, "scalable", ".svg");
  if (!writeSvg(svgPath, icon->svg)) {
    std::perror(svgPath.c_str());
    return 1;
  }
  wxBitmapBundle picture =
      wxBitmapBundle::FromSVG(std::string(icon->svg).c_str(), wxSize(icon->width, icon->height));
  for (int size : kPngSizes) {
    std::string folder = std::to_string(size) + "x" + std::to_string(size);
    std::filesystem::path pngPath = iconPath(theme, folder, ".png");
    wxImage image = picture.GetBitmap(wxSize(size, size)).ConvertToImage();
    if (!image.IsOk() || !image.SaveFile(wxString(pngPath.string()), wxBITMAP_TYPE_PNG)) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], pngPath.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return writeIcons(argc, argv);
  } catch (const std::filesystem::filesystem_error& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
}
