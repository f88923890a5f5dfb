// Journal storage for the core tests.
#include "CoreTestSupport.h"

namespace CoreTests {

Journal& TheJournal() {
  static Journal journal;
  return journal;
}

std::vector<std::string> LifecycleOnly() {
  std::vector<std::string> out;
  for (const auto& e : TheJournal().entries) {
    if (e.ends_with(".Update") || e.ends_with(".LateUpdate")) continue;
    out.push_back(e);
  }
  return out;
}

}  // namespace CoreTests
