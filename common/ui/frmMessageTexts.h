#pragma once

#include <QString>

// The text the please-wait window shows until its caller sets its own.
namespace frmMessageTexts {

inline const QString DesignText = QStringLiteral("メッセージ");

} // namespace frmMessageTexts
