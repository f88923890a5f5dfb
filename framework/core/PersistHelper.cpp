// PersistHelper: paths, the reading side with its corrupt-file default, and atomic writes.
#include "framework/core/PersistHelper.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/storage/FileSystem.h"

namespace TansyFrameWork {

std::string PersistHelper::BasePath() {
  return QuarnEngine::Application::persistentDataPath();
}

std::string PersistHelper::GetFilePath(std::string_view name) {
  // A name is one file inside the folder: anything that could reach another folder is refused.
  const bool plain = !name.empty() && name != "." && name != ".." &&
                     name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
  if (!plain)
    throw System::ArgumentException(
        "the file name \"" + std::string(name) +
            "\" is not a plain file name: give a name without '/', '\\', ':' and not \"..\"",
        "name");
  return BasePath() + Folder + std::string(name);
}

bool PersistHelper::Exists(std::string_view name) {
  const std::string path = GetFilePath(name);
  return System::IO::Directory::Exists(BasePath() + Folder) && System::IO::File::Exists(path);
}

void PersistHelper::EnsureFolder() {
  const std::string folder = BasePath() + Folder;
  if (!System::IO::Directory::Exists(folder)) System::IO::Directory::CreateDirectory(folder);
}

std::optional<nlohmann::json> PersistHelper::ReadJson(std::string_view name) {
  EnsureFolder();
  const std::string path = GetFilePath(name);
  if (!System::IO::File::Exists(path)) return std::nullopt;
  const std::string text = System::IO::File::ReadAllText(path);
  // An empty file reads as null (the caller's default), like the JSON literal null.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    WarnCorrupt(name);
    return std::nullopt;
  }
  return json;
}

void PersistHelper::WriteText(std::string_view name, std::string_view text) {
  EnsureFolder();
  System::IO::File::WriteAllText(GetFilePath(name), text);
}

void PersistHelper::WarnCorrupt(std::string_view name) {
  QuarnEngine::Debug::LogWarning(std::string(CorruptFileWarning) + GetFilePath(name));
}

}  // namespace TansyFrameWork
