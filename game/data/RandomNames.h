// The nickname list that computer racers' names are drawn from: 1114 gamer tags of 5 to 12
// characters (three occur twice), the last 14 nine-digit number strings.
#pragma once

#include <string>
#include <vector>

namespace Game {

const std::vector<std::string>& RandomNames();

}  // namespace Game
