// The building blocks shared by the side games' generators: nodes of a prefab file with their
// transform, components and children, interface rectangles, labels, pictures and buttons, and
// numbers rounded to three places so the output is stable. Each mode's generator lives in its
// own file and adds its files through one of the Add functions below.
#pragma once

#include <cmath>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "../GeneratedFiles.h"

namespace ModesGen {

using Json = nlohmann::ordered_json;

inline double R3(double v) {
  double r = std::round(v * 1000.0) / 1000.0;
  return r == 0.0 ? 0.0 : r;
}

struct Vec {
  double x = 0, y = 0, z = 0;
};

inline Json V3(const Vec& v) {
  return Json::array({R3(v.x), R3(v.y), R3(v.z)});
}
inline Json V2(double x, double y) {
  return Json::array({R3(x), R3(y)});
}
inline Json Rgba(double r, double g, double b, double a = 1) {
  return Json::array({R3(r), R3(g), R3(b), R3(a)});
}
inline Json Address(const std::string& address) {
  return Json{{"address", address}};
}
// A material file of one colour and smoothness.
inline Json Material(double r, double g, double b, double a, double gloss, const char* shader) {
  return Json{{"shader", shader},
              {"colors", Json{{"_Color", Rgba(r, g, b, a)}}},
              {"floats", Json{{"_Glossiness", gloss}}}};
}

struct Node {
  Json j;
  explicit Node(const std::string& name) { j["name"] = name; }
  Node& At(const Vec& p) {
    if (p.x != 0 || p.y != 0 || p.z != 0) j["transform"]["position"] = V3(p);
    return *this;
  }
  Node& Rot(double x, double y, double z) {
    if (x != 0 || y != 0 || z != 0) j["transform"]["rotation"] = V3({x, y, z});
    return *this;
  }
  Node& Scale(double x, double y, double z) {
    if (x != 1 || y != 1 || z != 1) j["transform"]["scale"] = V3({x, y, z});
    return *this;
  }
  Node& Tag(const std::string& tag) {
    j["tag"] = tag;
    return *this;
  }
  Node& Inactive() {
    j["active"] = false;
    return *this;
  }
  Node& Layer(const std::string& layer) {
    j["layer"] = layer;
    return *this;
  }
  Node& Comp(const std::string& type, Json fields = Json()) {
    Json c{{"type", type}};
    if (!fields.is_null() && !fields.empty()) c["fields"] = std::move(fields);
    j["components"].push_back(std::move(c));
    return *this;
  }
  // A drawn primitive; `castShadows` false for scenery that should leave the sun's map alone.
  Node& Mesh(const std::string& primitive, const std::string& material, bool castShadows = true) {
    Comp("MeshFilter", Json{{"mesh", Json{{"primitive", primitive}}}});
    Json fields{{"materials", Json::array({Address(material)})}};
    if (!castShadows) fields["castShadows"] = false;
    return Comp("MeshRenderer", std::move(fields));
  }
  Node& Box(bool trigger = false) {
    return Comp("BoxCollider", trigger ? Json{{"isTrigger", true}} : Json());
  }
  Node& Sphere(double radius) { return Comp("SphereCollider", Json{{"radius", R3(radius)}}); }
  Node& Child(const Node& child) {
    j["children"].push_back(child.j);
    return *this;
  }
};

// ---------------------------------------------------------------- interface pieces

inline Node Rect(const std::string& name, double x, double y, double w, double h) {
  Node n(name);
  n.Comp("RectTransform", Json{{"anchorMin", V2(0.5, 0.5)},
                               {"anchorMax", V2(0.5, 0.5)},
                               {"anchoredPosition", V2(x, y)},
                               {"sizeDelta", V2(w, h)}});
  return n;
}

inline Node Label(const std::string& name, double x, double y, double w, double h,
                  const std::string& text, int size) {
  Node n = Rect(name, x, y, w, h);
  n.Comp("Text", Json{{"text", text},
                      {"fontSize", size},
                      {"color", Rgba(1, 1, 1)},
                      {"alignment", 4},
                      {"fontStyle", 1},
                      {"raycastTarget", false},
                      {"horizontalOverflow", 1},
                      {"verticalOverflow", 1}});
  return n;
}

inline Node Picture(const std::string& name, double x, double y, double w, double h,
                    const std::string& sprite, Json color = Rgba(1, 1, 1)) {
  Node n = Rect(name, x, y, w, h);
  n.Comp("Image", Json{{"sprite", Address("UI/Sprites/" + sprite)}, {"color", std::move(color)}});
  return n;
}

// A filled bar: type 3 (filled), horizontal, from the left.
inline Node Fill(const std::string& name, double x, double y, double w, double h, Json color) {
  Node n = Rect(name, x, y, w, h);
  n.Comp("Image", Json{{"sprite", Address("UI/Sprites/ui_white")},
                       {"color", std::move(color)},
                       {"type", 3},
                       {"fillMethod", 0},
                       {"fillOrigin", 0},
                       {"fillAmount", 0.0}});
  return n;
}

inline Node ButtonNode(const std::string& name, double x, double y, double w, double h,
                       const std::string& sprite, const std::string& text) {
  Node n = Picture(name, x, y, w, h, sprite);
  n.Comp("Button");
  if (!text.empty()) n.Child(Label("Text", 0, 0, w, h, text, 52));
  return n;
}

inline std::string Pretty(const Json& j) {
  return j.dump(1) + "\n";
}

// One per mode, each in its own source file.
void AddDropBall(Tools::GeneratedFiles& files);
void AddRaces(Tools::GeneratedFiles& files);
void AddSnowGame(Tools::GeneratedFiles& files);
void AddCoinGame(Tools::GeneratedFiles& files);

}  // namespace ModesGen
