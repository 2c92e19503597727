#pragma once

#include <QString>

namespace vorla {

// Every text the member search window shows.
namespace frmFindTexts {

inline const QString Caption = QStringLiteral("ﾒﾝﾊﾞｰ検索画面");
inline const QString NumberCaption = QStringLiteral("番号検索画面");
inline const QString Prompt = QStringLiteral("検索ｷｰを入力してください。検索はあいまい検索で実行します");
inline const QString KeyLabel = QStringLiteral("検索ｷｰ：");
inline const QString Search = QStringLiteral("検索");
inline const QString Close = QStringLiteral("閉じる");
inline const QString MemoHeading = QStringLiteral("ﾒﾓ");
inline const QString GroupHeading = QStringLiteral("ｸﾞﾙｰﾌﾟ");
inline const QString NameHeading = QStringLiteral("名前");
inline const QString NumberHeading = QStringLiteral("番号");

} // namespace frmFindTexts

} // namespace vorla
