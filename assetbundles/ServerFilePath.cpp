// The default server layout.
#include "assetbundles/ServerFilePath.h"

#include <fmt/format.h>

#include "assetbundles/KilnABTools.h"

namespace KilnABManager {

// Joins a file's URL from the server address, project, version, current platform's folder and file
// name, dropping each slash at the address's end: "host/files//" becomes "host/files".
std::string DefaultServerFilePath::ServerPath(std::string_view url, std::string_view projectName,
                                              std::string_view version, std::string_view fileName) {
  while (!url.empty() && url.back() == '/') url.remove_suffix(1);
  // Only the address is trimmed; an empty version would leave two slashes in a row.
  return fmt::format("{0}/{1}/{2}/{3}/{4}", url, projectName, version,
                     KilnABTools::GetCurrentPlatformName(), fileName);
}

}  // namespace KilnABManager
