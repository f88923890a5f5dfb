// The server layout of a project version's files: IServerFilePath and its default.
#pragma once

#include <string>
#include <string_view>

namespace KilnABManager {

class IServerFilePath {
 public:
  virtual ~IServerFilePath() = default;
  // The full URL of file `fileName` of version `version` of the project.
  virtual std::string ServerPath(std::string_view url, std::string_view projectName,
                                 std::string_view version, std::string_view fileName) = 0;
};

// "{url without trailing '/'}/{P}/{V}/{platform folder}/{file}".
class DefaultServerFilePath : public IServerFilePath {
 public:
  std::string ServerPath(std::string_view url, std::string_view projectName,
                         std::string_view version, std::string_view fileName) override;
};

}  // namespace KilnABManager
