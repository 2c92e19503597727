#include "tests/support/RecordingMessageService.h"

RecordingMessageService::RecordingMessageService()
{
    installMessageService(this);
}

RecordingMessageService::~RecordingMessageService()
{
    installMessageService(nullptr);
}

MessageAnswer RecordingMessageService::show(const MessageRequest &request)
{
    m_requests.append(request);
    if (m_look)
        m_look(request);
    if (!m_script.isEmpty())
        return m_script.takeFirst();
    return defaultAnswerOf(request);
}
