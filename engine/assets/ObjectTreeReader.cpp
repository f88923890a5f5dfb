// ObjectTreeReader: object nodes to GameObjects, components through the ComponentRegistry, and
// the deferred resolution of references inside the file.
#include "engine/assets/ObjectTreeReader.h"

#include <nlohmann/json.hpp>

#include "engine/assets/PrefabLoader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"

namespace QuarnEngine {

// Turns JSON object nodes into GameObject trees in two phases. Read builds an object, attaches it
// to its parent, applies its placement and components, then recurses into the children; field
// setters that meet a reference hand it to Defer, which queues a Pending entry. ResolveReferences
// later turns each queued value into an object and passes it to the stored assign callback, so it
// must run after the last root has been read, or paths into later roots are not found. Faults in
// the file's content are mostly logged with the object's path and skipped, so one bad entry does
// not stop the rest of the tree.
struct ObjectTreeReader::Pending {
  nlohmann::json value;
  std::function<bool(Object*)> assign;
  std::string where;
};

namespace {

// "Root/Child/Leaf" of an object in the tree being read.
std::string PathOf(const GameObject& go) {
  // Built from the leaf upwards, each ancestor's name being put in front. The result reflects the
  // parenting at the moment of the call, which is why Read attaches an object before asking for
  // its path.
  std::string path = go.name();
  for (Transform* t = go.transformPtr() ? go.transformPtr()->parentPtr() : nullptr; t;
       t = t->parentPtr()) {
    if (GameObject* owner = t->gameObjectPtr()) path = owner->name() + "/" + path;
  }
  return path;
}

// A function-local static is constructed on first call, so registration works even from another
// file's static initialiser. The vector has no lock.
std::vector<std::pair<std::string, ObjectTreeReader::ReferenceKind>>& GlobalKinds() {
  static std::vector<std::pair<std::string, ObjectTreeReader::ReferenceKind>> kinds;
  return kinds;
}

}  // namespace

// A key that is already registered has its resolver replaced in place. Appending a second entry
// would have no effect, because Resolve stops at the first usable match.
void ObjectTreeReader::AddReferenceKind(std::string key, ReferenceKind resolve) {
  for (auto& [k, fn] : GlobalKinds()) {
    if (k == key) {
      fn = std::move(resolve);
      return;
    }
  }
  GlobalKinds().emplace_back(std::move(key), std::move(resolve));
}

// Appends without looking for a duplicate, so within one reader the first non-empty resolver for a
// key wins. Resolve scans this list before the process-wide one, which is how a local kind
// overrides a global one.
void ObjectTreeReader::SetReferenceKind(std::string key, ReferenceKind resolve) {
  localKinds_.emplace_back(std::move(key), std::move(resolve));
}

ObjectTreeReader::ObjectTreeReader(std::string source, MakeObject make)
    : source_(std::move(source)), make_(std::move(make)) {}

// Defined here because pending_ holds unique_ptrs to Pending, which is an incomplete type in the
// header; destroying them needs the full definition.
ObjectTreeReader::~ObjectTreeReader() = default;

Ref<GameObject> ObjectTreeReader::Read(const nlohmann::json& node, Transform* parent) {
  if (!node.is_object()) {
    Debug::LogError(source_ + ": an object entry must be a JSON object, found " + node.dump() +
                    "; it was skipped.");
    return Ref<GameObject>();
  }
  std::string name = "GameObject";
  if (auto it = node.find("name"); it != node.end() && it->is_string())
    name = it->get<std::string>();
  Ref<GameObject> go = make_(name);
  if (!go) return go;
  // Only parentless objects enter roots_, the list where FindByPath starts its search. Children
  // are reached through their root's transform.
  if (parent) {
    go->transformPtr()->SetParent(parent, false);
  } else {
    roots_.push_back(go);
  }
  const std::string path = PathOf(*go);
  auto fail = [&](const std::string& what) {
    Debug::LogError(source_ + ": '" + path + "': " + what);
  };

  try {
    if (auto it = node.find("active"); it != node.end()) {
      bool active = true;
      FieldIO::Read(*it, active);
      if (!active) go->SetActive(false);
    }
  } catch (const std::exception& e) {
    fail(std::string("bad \"active\": ") + e.what());
  }
  // A string is looked up as a layer name, where a negative result means unknown; any other value
  // must be readable as an integer. In both failure cases SetLayer is not called.
  if (auto it = node.find("layer"); it != node.end()) {
    if (it->is_string()) {
      int layer = LayerMask::NameToLayer(it->get<std::string>());
      if (layer < 0)
        fail("unknown layer name " + it->dump() + "; the layer stays 0.");
      else
        go->SetLayer(layer);
    } else {
      try {
        std::int32_t layer = 0;
        FieldIO::Read(*it, layer);
        go->SetLayer(layer);
      } catch (const std::exception& e) {
        fail(std::string("bad \"layer\": ") + e.what());
      }
    }
  }
  if (auto it = node.find("tag"); it != node.end()) {
    if (it->is_string())
      go->SetTag(it->get<std::string>());
    else
      fail("\"tag\" must be a string, found " + it->dump());
  }
  if (auto it = node.find("transform"); it != node.end()) {
    Transform& t = *go->transformPtr();
    if (!it->is_object()) {
      fail("\"transform\" must be an object with position, rotation and scale.");
    } else {
      // The third argument fixes the type to read and is only a starting value. If FieldIO::Read
      // throws, apply is skipped, so a malformed "position" leaves the position as it was while
      // "rotation" and "scale" are still read.
      auto read = [&](const char* key, auto apply, auto value) {
        if (auto v = it->find(key); v != it->end()) {
          try {
            FieldIO::Read(*v, value);
            apply(value);
          } catch (const std::exception& e) {
            fail(std::string("bad transform \"") + key + "\": " + e.what());
          }
        }
      };
      read(
          "position", [&](const Vector3& v) { t.SetLocalPosition(v); }, Vector3::zero());
      read(
          "rotation", [&](const Quaternion& q) { t.SetLocalRotation(q); }, Quaternion::identity());
      read(
          "scale", [&](const Vector3& v) { t.SetLocalScale(v); }, Vector3::one());
    }
  }
  if (auto it = node.find("components"); it != node.end()) {
    if (!it->is_array()) {
      fail("\"components\" must be an array.");
    } else {
      for (const auto& component : *it) ReadComponent(component, *go);
    }
  }
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) {
      fail("\"children\" must be an array.");
    } else {
      for (const auto& child : *it) Read(child, go->transformPtr());
    }
  }
  return go;
}

// The component is created detached, given its fields and enabled state, and only then added to
// the object, so it arrives already configured. An unknown type is dropped whole, whereas a bad
// field costs just that field.
void ObjectTreeReader::ReadComponent(const nlohmann::json& node, GameObject& go) {
  const std::string path = PathOf(go);
  auto type = node.is_object() ? node.find("type") : node.end();
  if (!node.is_object() || type == node.end() || !type->is_string()) {
    Debug::LogError(source_ + ": '" + path + "': a component entry needs {\"type\": name}; found " +
                    node.dump() + "; it was skipped.");
    return;
  }
  const std::string typeName = type->get<std::string>();
  const ComponentRegistry::Entry* entry = ComponentRegistry::Find(typeName);
  if (!entry) {
    Debug::LogError(source_ + ": '" + path + "': unknown component type '" + typeName +
                    "'; it was skipped. Register it with ComponentRegistry::Register<T>(\"" +
                    typeName + "\", ...).");
    return;
  }
  std::shared_ptr<Component> component = entry->create();
  if (auto fields = node.find("fields"); fields != node.end()) {
    if (!fields->is_object()) {
      Debug::LogError(source_ + ": '" + path + ":" + typeName + "': \"fields\" must be an object.");
    } else {
      for (auto it = fields->begin(); it != fields->end(); ++it) {
        // Set before the setter runs because Defer copies it into the pending entry. A reference
        // that fails much later can then still be logged as, for example, "Root/Gun:Mover.target".
        where_ = path + ":" + typeName + "." + it.key();
        const ComponentField* field = entry->FindField(it.key());
        if (!field) {
          Debug::LogWarning(source_ + ": '" + where_ + "': " + typeName +
                            " has no registered field '" + it.key() + "'; the value was ignored.");
          continue;
        }
        try {
          field->set(*component, it.value(), *this);
        } catch (const std::exception& e) {
          Debug::LogError(source_ + ": '" + where_ + "': " + e.what() +
                          "; the field keeps its default.");
        }
      }
    }
  }
  where_.clear();
  if (auto enabled = node.find("enabled"); enabled != node.end()) {
    // Only a Behaviour can be enabled or disabled; on other components the key is ignored without
    // a log line.
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) {
      if (enabled->is_boolean())
        behaviour->SetEnabled(enabled->get<bool>());
      else
        Debug::LogError(source_ + ": '" + path + ":" + typeName +
                        "': \"enabled\" must be true or false.");
    }
  }
  go.AddComponentInstance(std::move(component), entry->clone);
}

// The JSON value is copied, so a pending entry does not depend on the caller's node staying alive.
void ObjectTreeReader::Defer(const nlohmann::json& value, std::function<bool(Object*)> assign) {
  pending_.push_back(std::make_unique<Pending>(Pending{value, std::move(assign), where_}));
}

GameObject* ObjectTreeReader::FindByPath(const std::string& path) const {
  const size_t slash = path.find('/');
  // Without a slash, substr takes the whole text and the first root of that name is the answer.
  // For "A/B/C" the root name is "A" and "B/C" is searched below it. Root names may repeat: if one
  // root lacks the child, the next root with the same name is tried.
  const std::string rootName = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (!root || root->name() != rootName) continue;
    if (slash == std::string::npos) return root.Get();
    Ref<Transform> found = root->transformPtr()->Find(std::string_view(path).substr(slash + 1));
    if (found) return found->gameObjectPtr();
  }
  return nullptr;
}

// Objects are tried as "prefab", then "resource", then the registered kinds; strings are paths
// inside this file. Each failure is logged here and gives null, so the caller need not log it
// again.
Object* ObjectTreeReader::Resolve(const nlohmann::json& value, const std::string& where) {
  auto fail = [&](const std::string& what) -> Object* {
    Debug::LogError(source_ + ": '" + where + "': " + what + "; the reference stays empty.");
    return nullptr;
  };
  if (value.is_object()) {
    if (auto prefab = value.find("prefab"); prefab != value.end() && prefab->is_string()) {
      Ref<GameObject> go = PrefabLoader::Load(prefab->get<std::string>());
      return go ? go.Get() : fail("no prefab " + prefab->dump());
    }
    if (auto resource = value.find("resource"); resource != value.end() && resource->is_string()) {
      Ref<Object> asset = Resources::Load(resource->get<std::string>());
      return asset ? asset.Get() : fail("no resource " + resource->dump());
    }
    // Local kinds come first. The first key present with a non-empty resolver decides the outcome:
    // if it returns null, the reference fails and no further kind is tried.
    for (const auto* kinds : {&localKinds_, &GlobalKinds()}) {
      for (const auto& [key, resolve] : *kinds) {
        if (!value.contains(key) || !resolve) continue;
        std::string error;
        Ref<Object> asset = resolve(value, error);
        // The resolver keeps the asset loaded (the reference does not own it).
        return asset ? asset.Get() : fail(error.empty() ? "nothing at " + value.dump() : error);
      }
    }
    return fail("a reference object needs \"prefab\", \"resource\" or \"address\", found " +
                value.dump());
  }
  if (!value.is_string())
    return fail("a reference must be \"Root/Child[:Type]\", found " + value.dump());
  std::string text = value.get<std::string>();
  std::string typeName;
  // The last colon separates a type only when no slash follows it. "Root/Gun:Mover" splits into
  // "Root/Gun" and "Mover", while in "A:1/B" the colon belongs to the object name and the whole
  // text stays a path.
  if (size_t colon = text.rfind(':');
      colon != std::string::npos && text.find('/', colon) == std::string::npos) {
    typeName = text.substr(colon + 1);
    text.resize(colon);
  }
  GameObject* go = FindByPath(text);
  if (!go) return fail("no object at \"" + text + "\" in this file");
  // These two names are answered directly, without going through the ComponentRegistry.
  if (typeName.empty() || typeName == "GameObject") return go;
  if (typeName == "Transform") return go->transformPtr();
  const ComponentRegistry::Entry* entry = ComponentRegistry::Find(typeName);
  if (!entry) return fail("unknown component type '" + typeName + "'");
  // The first live match in component order wins, so a string reference cannot pick out a second
  // component of the same type.
  for (const auto& component : go->components()) {
    if (!component->IsDestroyed() && entry->isInstance(*component)) return component.get();
  }
  return fail("'" + text + "' has no " + typeName);
}

void ObjectTreeReader::ResolveReferences() {
  // The queue is moved out first, so a Defer call made while references are being assigned cannot
  // disturb this loop. Such an entry would wait for another call.
  auto pending = std::move(pending_);
  for (const auto& p : pending) {
    // An explicit JSON null is passed to assign as a null target. A failed look-up also gives
    // null, but Resolve has logged it and assign is not called, so the field is left untouched.
    Object* target = p->value.is_null() ? nullptr : Resolve(p->value, p->where);
    if (p->value.is_null() || target) {
      if (!p->assign(target))
        Debug::LogError(source_ + ": '" + p->where + "': " + target->ToString() +
                        " does not fit the field's type; the reference stays empty.");
    }
  }
}

}  // namespace QuarnEngine
