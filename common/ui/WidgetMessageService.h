#pragma once

#include "common/core/MessageService.h"

// Shows message boxes as real QMessageBox windows, over the active window.
class WidgetMessageService final : public MessageService {
public:
    MessageAnswer show(const MessageRequest &request) override;
};
