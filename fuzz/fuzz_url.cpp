// Internet shortcut text of any bytes: the reader ends, and the target it
// returns is a part of one line of the text.
#include "common/core/Cp932.h"
#include "manager/logic/ShortcutFile.h"

#include <cstdint>
#include <cstdlib>

using namespace vorla;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = cp932::decode(bytes);
    const QString target = shortcutTargetOf(text);
    if (!target.isEmpty() && !text.contains(target))
        std::abort();
    if (target.contains(QStringLiteral("\r\n")))
        std::abort();
    // The function leaves its argument alone.
    if (text != cp932::decode(bytes))
        std::abort();
    return 0;
}
