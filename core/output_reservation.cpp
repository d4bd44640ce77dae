#include "core/output_reservation.h"

#include "core/output_path.h"
#include "platform/files.h"

namespace core {

std::string OutputReservations::reserve(const std::string& folder, const std::string& inputPath,
                                        const std::string& extension) {
  std::lock_guard lock(mutex_);
  std::string path =
      freeOutputPath(folder, inputPath, extension, [this](const std::string& candidate) {
        return reserved_.contains(candidate) || platform::pathExists(candidate);
      });
  reserved_.insert(path);
  return path;
}

}  // namespace core
