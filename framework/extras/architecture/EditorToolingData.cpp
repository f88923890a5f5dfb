// The JSON inspector's file object and mouse state.
#include "framework/extras/architecture/EditorToolingData.h"

#include "engine/core/Debug.h"
#include "engine/imgui/Event.h"
#include "engine/storage/FileSystem.h"
#include "framework/core/SerializationTool.h"

namespace TansyFrameWork::JsonInspector {

// Reads a JSON object from disk for editing, writes it back, and answers mouse questions from the
// current GUI event. Load and Save share the stored info: Load sets it even when the file doesn't
// exist, so a later Save(nullptr) can create that file. The mouse queries read the event afresh,
// while Update carries the left button's state between events.
DataFile* JsonFile::Load(const FileInformation& fileInfo) {
  info = fileInfo;
  if (System::IO::File::Exists(fileInfo.path)) {
    nlohmann::json parsed = SerializationTool::Parse(System::IO::File::ReadAllText(fileInfo.path));
    // Checked on a local first, so a bad file leaves the previous data_ in place.
    if (!parsed.is_object()) throw JsonReaderException("The file does not hold a JSON object.");
    data_ = std::move(parsed);
  }
  return this;
}

DataFile* JsonFile::Save(const FileInformation* fileInfo) {
  // The given target replaces the stored one, so later saves with null go there too.
  if (fileInfo != nullptr) info = *fileInfo;
  if (!info) {
    QuarnEngine::Debug::LogError(MissingInfoMessage);
    return this;
  }
  System::IO::File::WriteAllText(info->path, SerializationTool::SerializedObject(data()));
  return this;
}

namespace {
const QuarnEngine::Event& Current() {
  return QuarnEngine::Event::current();
}
bool Is(QuarnEngine::EventType type, int button) {
  return Current().type() == type && Current().button() == button;
}
}  // namespace

QuarnEngine::Vector2 EditorMouseInput::position() const {
  return Current().mousePosition();
}
QuarnEngine::Vector2 EditorMouseInput::delta() const {
  return Current().delta();
}
bool EditorMouseInput::isLeftDown() const {
  return Is(QuarnEngine::EventType::MouseDown, 0);
}
bool EditorMouseInput::isLeftUp() const {
  return Is(QuarnEngine::EventType::MouseUp, 0);
}
bool EditorMouseInput::isRightDown() const {
  return Is(QuarnEngine::EventType::MouseDown, 1);
}
bool EditorMouseInput::isRightUp() const {
  return Is(QuarnEngine::EventType::MouseUp, 1);
}
bool EditorMouseInput::isMoving() const {
  return Current().type() == QuarnEngine::EventType::MouseMove;
}
bool EditorMouseInput::isDragging() const {
  return Current().type() == QuarnEngine::EventType::MouseDrag;
}
void EditorMouseInput::Update() {
  if (isLeftDown()) button |= 1;
  // Clears bit 0 alone: a button value of 3 becomes 2.
  if (isLeftUp()) button &= ~1;
}

}  // namespace TansyFrameWork::JsonInspector
