#include "common/core/ShowDatabaseError.h"

#include "common/core/MessageService.h"
#include "common/core/Program.h"

void ShowDatabaseError()
{
    try {
        showMessage(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽが開けませんでした。") + LineSeparator
                        + QStringLiteral("排他ﾛｯｸがされている可能性があります。"),
                    QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｵｰﾌﾟﾝｴﾗｰ"), MessageButtons::Ok, MessageIcon::Critical);
    } catch (...) {
        // A failure while showing the box is ignored.
    }
}
