// Settings text of any bytes: the reader must end, and what it returns must
// be a part of the text it was given.
#include "common/core/Cp932.h"
#include "common/core/Program.h"
#include "common/core/Settings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QString text = cp932::decode(bytes);
    const QString original = text;
    const QString value = GetSettingValue(DatabaseFileKey, text);
    if (!text.startsWith(original) || !text.endsWith(LineSeparator))
        std::abort();
    if (!value.isEmpty() && !text.contains(value))
        std::abort();
    // The key may be any text too: take it from the first line.
    QString again = original;
    const QString key = original.section(u'\n', 0, 0).left(40);
    GetSettingValue(key, again);
    return 0;
}
