#pragma once

#include <string>
#include <vector>

class PostfixWindow;

// The postfix listing of the equations last compiled and the notices of
// those that may wrap around, shown in the postfix window. That window is
// created after the main window: it shows the listing from when it is
// attached.
class PostfixListing {
public:
    void Attach(PostfixWindow* window);
    PostfixWindow* Window() const { return window_; }
    // A compile's listing and notices replace the last ones.
    void Set(const std::vector<std::string>& listing, const std::vector<std::string>& wrapNotices);

private:
    void Show();

    std::vector<std::string> listing_;
    std::vector<std::string> wrapNotices_;
    PostfixWindow* window_ = nullptr;
};
