/*
 * Builds a user name for test runs from the device identifier and the current UTC second.
 */
#include "sdk/SdkPreference.h"

#include "engine/system/DateTime.h"
#include "sdk/BaseSdk.h"

namespace Plover {

std::string SdkPreference::MakeTestUserName() {
  return "test_dev_" + DeviceUniqueIdentifier() + "_" +
         System::DateTime::UtcNow().ToString("yyyyMMddHHmmss");
}

}  // namespace Plover
