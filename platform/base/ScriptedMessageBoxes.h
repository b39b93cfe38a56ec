// Message boxes for tests: answers are queued in advance and every box is recorded, so a test can
// drive a dialogue ("Delete this monitor?" -> No) and assert on exactly what was shown.
#pragma once

#include "platform/base/UiServices.h"

#include <deque>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace vell {

// Installs itself as the message box service for its lifetime and puts the previous one back when it
// goes. Boxes beyond the queued answers take their default button, as headless boxes do.
class ScriptedMessageBoxes {
public:
    ScriptedMessageBoxes();
    explicit ScriptedMessageBoxes(std::initializer_list<int> answers);
    ~ScriptedMessageBoxes();
    ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
    ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

    // Queues the answer of the next box not yet answered.
    void Answer(int buttonId);

    std::vector<MessageBoxRequest> Requests() const;
    std::vector<CString> Texts() const;
    int UnusedAnswers() const;

private:
    int Show(const MessageBoxRequest& request);

    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::vector<MessageBoxRequest> m_requests;
    MessageBoxService m_previous;
};

} // namespace vell
