#include "common/core/MessageService.h"

namespace {

MessageService *installedService = nullptr;

// Without a window toolkit (the command-line tool) nothing can be asked:
// every question takes its default answer.
class SilentMessageService final : public MessageService {
public:
    MessageAnswer show(const MessageRequest &request) override { return defaultAnswerOf(request); }
};

} // namespace

MessageAnswer firstAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Yes;
    default:
        return MessageAnswer::Ok;
    }
}

MessageAnswer defaultAnswerOf(const MessageRequest &request)
{
    return request.defaultAnswer.value_or(firstAnswer(request.buttons));
}

MessageService &messageService()
{
    if (installedService)
        return *installedService;
    static SilentMessageService silent;
    return silent;
}

void installMessageService(MessageService *service)
{
    installedService = service;
}

MessageAnswer showMessage(const QString &text, const QString &title,
                          MessageButtons buttons, MessageIcon icon)
{
    return messageService().show(MessageRequest{text, title, buttons, icon});
}

MessageAnswer showMessage(const MessageRequest &request)
{
    return messageService().show(request);
}
