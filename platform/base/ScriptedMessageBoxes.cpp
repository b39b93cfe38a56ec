/*
 * Records every message box and answers it from a queue filled in advance, standing in for the
 * process-wide message box service while the object lives. The constructor installs a lambda that
 * forwards to Show and keeps the service it displaced, and the destructor hands that one back. One
 * mutex guards both the queue and the record, so Answer and the accessors may run while another
 * thread shows a box.
 */
#include "platform/base/ScriptedMessageBoxes.h"

#include <utility>

namespace vell {

ScriptedMessageBoxes::ScriptedMessageBoxes() : ScriptedMessageBoxes({}) {}

ScriptedMessageBoxes::ScriptedMessageBoxes(std::initializer_list<int> answers) : m_answers(answers)
{
    // The lambda captures this, so the service points at this object until the destructor puts the
    // previous one back.
    m_previous = SetMessageBoxService([this](const MessageBoxRequest& request) { return Show(request); });
}

ScriptedMessageBoxes::~ScriptedMessageBoxes()
{
    SetMessageBoxService(std::move(m_previous));
}

void ScriptedMessageBoxes::Answer(int buttonId)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back(buttonId);
}

std::vector<MessageBoxRequest> ScriptedMessageBoxes::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<CString> ScriptedMessageBoxes::Texts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<CString> texts;
    texts.reserve(m_requests.size());
    for (const MessageBoxRequest& request : m_requests)
        texts.push_back(request.text);
    return texts;
}

int ScriptedMessageBoxes::UnusedAnswers() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_answers.size());
}

int ScriptedMessageBoxes::Show(const MessageBoxRequest& request)
{
    std::lock_guard lock(m_mutex);
    m_requests.push_back(request);
    // With the queue empty the box takes its default button: MB_YESNO | MB_DEFBUTTON2 answers
    // IDNO.
    if (m_answers.empty())
        return DefaultMessageBoxAnswer(request.type);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

} // namespace vell
