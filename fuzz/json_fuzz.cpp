// libFuzzer target for the lenient JSON reader: any input must parse without
// a crash or a sanitizer report, and what the writer makes of the result must
// read again.
#include "deploy/json.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<JsonValue> value = JSONParse(text);
    if (!value)
        return 0;
    const QString written = JSONToString(*value);
    const std::optional<JsonValue> again = JSONParse(written);
    // The writer starts every document with "{" or "[", so it always reads.
    if (!again)
        __builtin_trap();
    JSONToString(*again);
    return 0;
}
