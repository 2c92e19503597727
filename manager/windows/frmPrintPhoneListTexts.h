#pragma once

#include "manager/windows/frmMakePhoneListMainTexts.h"

#include <QString>

namespace vorla {

// Every text the print window shows. The list names, the size label and
// the sizes are the export window's own.
namespace frmPrintPhoneListTexts {

inline const QString Caption = QStringLiteral("電話帳の印刷");
inline const QString (&ListOptions)[3] = frmMakePhoneListMainTexts::ListLabels;
inline const QString &SizeLabel = frmMakePhoneListMainTexts::SizeLabel;
inline const QString &Times = frmMakePhoneListMainTexts::Times;
inline const QString &DefaultRows = frmMakePhoneListMainTexts::DefaultRows;
inline const QString &DefaultColumns = frmMakePhoneListMainTexts::DefaultColumns;
inline const QString Paper = QStringLiteral("用紙");
inline const QString PaperOptions[2] = {QStringLiteral("A4"), QStringLiteral("A3")};
inline const QString Orientation = QStringLiteral("向き");
inline const QString OrientationOptions[2] = {QStringLiteral("縦"), QStringLiteral("横")};
inline const QString Preview = QStringLiteral("ﾌﾟﾚﾋﾞｭｰ");
inline const QString Close = QStringLiteral("閉じる");

inline const QString BadBlockSize = QStringLiteral("ﾌﾞﾛｯｸｻｲｽﾞが正しくありません。");
inline const QString BadBlockSizeTitle = QStringLiteral("印刷警告");
// A PDF saved from the preview is refused where the export window refuses
// a list.
inline const QString &TargetIsDatabase = frmMakePhoneListMainTexts::TargetIsDatabase;
inline const QString &TargetRefusedTitle = frmMakePhoneListMainTexts::TargetRefusedTitle;
inline const QString Failed = QStringLiteral("印刷に失敗しました");
inline const QString FailedTitle = QStringLiteral("印刷失敗画面");

} // namespace frmPrintPhoneListTexts

} // namespace vorla
