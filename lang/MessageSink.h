#pragma once

#include <string_view>

// The one way the widget-free layers hand a fixed message to whoever shows it
// (a modal box in the window, a line on standard error in zentrix-solve, a
// recording in the tests). The call returns when the message was dismissed.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(std::string_view text) = 0;
};
