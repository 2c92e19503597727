#pragma once

#include "common/core/MessageService.h"

class QFont;

// Shows message boxes as real QMessageBox windows, over the active window,
// each wide enough for its title; a box without a title shows an empty
// title bar.
class WidgetMessageService final : public MessageService {
public:
    MessageAnswer show(const MessageRequest &request) override;

    // The least width of the box's contents that leaves its title whole.
    static int minimumWidthForTitle(const QString &title, const QFont &font);
};
