// Download texts and address redaction.
#include "assetbundles/download/DownloadText.h"

#include <fmt/format.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/net/WebRequest.h"
#include "engine/system/Exceptions.h"

namespace KilnABManager::DownloadText {

// Builds the texts that download requests report, with addresses shortened before they are shown.
// Send turns each outcome of starting a request into a string, using Refused for a forbidden
// connection and Describe for other exceptions, so its callers test for an empty string instead of
// catching.
std::string ForLog(std::string_view url) {
  std::string_view kept = url.substr(0, url.find_first_of("?#"));
  std::size_t scheme = kept.find("://");
  std::size_t hostStart = scheme == std::string_view::npos ? 0 : scheme + 3;
  std::size_t hostEnd = kept.find('/', hostStart);
  std::size_t at = kept.substr(0, hostEnd).rfind('@');
  if (at != std::string_view::npos && at >= hostStart)
    return std::string(kept.substr(0, hostStart)) + std::string(kept.substr(at + 1));
  return std::string(kept);
}

std::string Refused(std::string_view message) {
  return fmt::format("{0},Non-secure network connections disabled in Player Settings!", message);
}

std::string Describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. When it
    // fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return fmt::format("{0}: {1}", status == 0 && name ? name.get() : typeid(e).name(), e.what());
  } catch (...) {
    return "unknown error";
  }
}

std::string Send(QuarnEngine::WebRequest& request) {
  try {
    request.SendWebRequest();
    return {};
  } catch (const System::InvalidOperationException& e) {
    return Refused(e.Message());
  } catch (...) {
    return Describe(std::current_exception());
  }
}

std::string UrlError(std::string_view url, std::string_view error) {
  return fmt::format("url:{0} error:{1}", ForLog(url), error);
}

}  // namespace KilnABManager::DownloadText
