// ApplicationHelper: whether the application is running, and asking it to quit.
#pragma once

namespace TansyFrameWork {

class ApplicationHelper {
public:
    ApplicationHelper() = delete;
    static bool GetRuntimeOrEditor();
    static void Quit();
};

}  // namespace TansyFrameWork
