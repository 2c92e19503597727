#pragma once

#include "common/core/MessageService.h"

#include <QList>

#include <functional>

// Stands in for the message boxes during a test: records every request and
// answers from a script (or with the box's default button, as Enter would,
// when the script is empty). Installs itself on construction and uninstalls
// on destruction.
class RecordingMessageService final : public MessageService {
public:
    RecordingMessageService();
    ~RecordingMessageService() override;

    MessageAnswer show(const MessageRequest &request) override;

    void answerNext(MessageAnswer answer) { m_script.append(answer); }
    // Runs whenever a box shows, while it shows (to look at the windows then).
    void whenShown(std::function<void(const MessageRequest &)> look) { m_look = std::move(look); }
    const QList<MessageRequest> &requests() const { return m_requests; }
    const MessageRequest &last() const { return m_requests.last(); }
    int count() const { return int(m_requests.size()); }
    void clear() { m_requests.clear(); }

private:
    QList<MessageRequest> m_requests;
    QList<MessageAnswer> m_script;
    std::function<void(const MessageRequest &)> m_look;
};
