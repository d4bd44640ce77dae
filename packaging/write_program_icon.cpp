// Writes the program's icon, the very picture the window shows, as an SVG file for the desktop's
// application menu.
#include <cstdio>

#include "resources/resource_ids.h"
#include "resources/resource_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.svg\n", argv[0]);
    return 2;
  }
  auto icon = resourceImage(IDR_MAINFRAME);
  std::FILE* file = icon ? std::fopen(argv[1], "wb") : nullptr;
  if (!file) {
    std::perror(argv[1]);
    return 1;
  }
  // The text begins with the line break after its raw-string opening.
  std::string_view svg = icon->svg;
  while (!svg.empty() && (svg.front() == '\n' || svg.front() == ' ')) svg.remove_prefix(1);
  bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
  written = std::fputc('\n', file) != EOF && written;
  return std::fclose(file) == 0 && written ? 0 : 1;
}
