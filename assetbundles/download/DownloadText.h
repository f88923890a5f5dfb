// Texts shared by the download requests: the refusal and failure texts, and addresses as they
// may be shown (without query string, fragment or user information, which can carry secrets).
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace QuarnEngine {
class WebRequest;
}

namespace KilnABManager::DownloadText {

// "scheme://host/path" of an address: the query string ("?…"), the fragment ("#…") and any
// "user:password@" are dropped.
std::string ForLog(std::string_view url);
// "{0},Non-secure network connections disabled in Player Settings!" with the refusal's message.
std::string Refused(std::string_view message);
// The failure's kind and message (for send failures other than a refusal).
std::string Describe(const std::exception_ptr& failure);
// Sends the request; "" when it started, else the refusal text (plain HTTP forbidden: Refused
// with the exception's message) or the failure's kind and message.
std::string Send(QuarnEngine::WebRequest& request);
// "url:{0} error:{1}".
std::string UrlError(std::string_view url, std::string_view error);

}  // namespace KilnABManager::DownloadText
