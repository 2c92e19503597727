#pragma once

#include <QString>

#include <optional>

// Every message box of both programs goes through this service, so that
// tests can read what would be shown and give the answer.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageIcon { None, Information, Warning, Critical, Question };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    MessageRequest() = default;
    MessageRequest(QString requestText, QString requestTitle, MessageButtons requestButtons = MessageButtons::Ok,
                   MessageIcon requestIcon = MessageIcon::None, std::optional<MessageAnswer> requestDefault = {})
        : text(std::move(requestText)),
          title(std::move(requestTitle)),
          buttons(requestButtons),
          icon(requestIcon),
          defaultAnswer(requestDefault)
    {}

    QString text;
    QString title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    // The button that Enter presses; without one, the first button.
    std::optional<MessageAnswer> defaultAnswer;
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer show(const MessageRequest &request) = 0;
};

// The answer of a box's first button: Yes where the box asks yes or no, else
// Ok. It is what a box answers when nobody can be asked.
MessageAnswer firstAnswer(MessageButtons buttons);
// The answer of the box's default button: the one the request names, else
// the first.
MessageAnswer defaultAnswerOf(const MessageRequest &request);

// The service in use. The programs install the one that shows real message
// boxes; without one (the command-line tool) every box takes its default
// answer.
MessageService &messageService();
void installMessageService(MessageService *service);

MessageAnswer showMessage(const QString &text, const QString &title,
                          MessageButtons buttons = MessageButtons::Ok,
                          MessageIcon icon = MessageIcon::None);
MessageAnswer showMessage(const MessageRequest &request);
