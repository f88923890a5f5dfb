// The asset kinds the addressable system knows from the start (templates, texts, data assets,
// and the graphics kinds), registered on first use; and helpers that kinds share.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/addressables/AssetKinds.h"

namespace QuarnEngine::Detail {

void RegisterBuiltinKinds();
void RegisterGraphicsKinds();

// The file's bytes; throws System::Exception naming the reason.
std::string ReadFileText(const std::string& file);
// The file as JSON; throws System::Exception("is not valid JSON: ...") when it is not.
nlohmann::json ReadJsonFile(const std::string& file);
// Every {"address": ..., "type": ...} reference inside a JSON value, in document order.
void CollectAddressReferences(const nlohmann::json& value, std::vector<AssetReference>& out);

}  // namespace QuarnEngine::Detail
