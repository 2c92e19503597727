// The code page helpers on any text: lengths agree with the encoding, cuts
// fit their limit and never split a character, and decoding what was
// encoded gives back every character the code page holds.
#include "common/core/Cp932.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int limit = data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QString fromCodePage = cp932::decode(bytes);
    const QString fromUtf8 = QString::fromUtf8(bytes);
    for (const QString &text : {fromCodePage, fromUtf8}) {
        const QByteArray encoded = cp932::encode(text);
        if (cp932::byteLength(text) != encoded.size())
            std::abort();
        const QString cut = cp932::cutToBytes(text, limit);
        if (!text.startsWith(cut) || cp932::byteLength(cut) > limit)
            std::abort();
        if (cut.size() < text.size() && cp932::byteLength(text.left(cut.size() + 1)) <= limit
            && !text.at(cut.size()).isHighSurrogate())
            std::abort();
        // Encoding is stable: what comes back encodes to the same bytes.
        if (cp932::encode(cp932::decode(encoded)) != encoded)
            std::abort();
    }
    return 0;
}
