#pragma once

// Shared by the fuzz targets: turning the fuzzer's bytes into values, and a
// check that stops the run (a crash to libFuzzer) with a readable reason when
// a property that must hold does not.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition, what)                                                                                \
    do {                                                                                                           \
        if (!(condition)) {                                                                                        \
            std::fprintf(stderr, "check failed at %s:%d: %s (%s)\n", __FILE__, __LINE__, #condition, what);       \
            std::abort();                                                                                          \
        }                                                                                                          \
    } while (false)

namespace fuzz {

// Reads values off the front of the input; what is left is the payload.
class Input
{
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    uint8_t Byte()
    {
        if (m_size == 0)
            return 0;
        --m_size;
        return *m_data++;
    }
    const char *Data() const { return reinterpret_cast<const char *>(m_data); }
    size_t Size() const { return m_size; }
    QByteArray Bytes() const { return QByteArray(Data(), qsizetype(m_size)); }
    // The rest as text: UTF-16 code units (lone surrogates included) or,
    // when latin1, one character per byte (digits and signs come up often).
    QString Text(bool latin1) const
    {
        if (latin1)
            return QString::fromLatin1(Data(), qsizetype(m_size));
        return QString(reinterpret_cast<const QChar *>(m_data), qsizetype(m_size / 2));
    }

private:
    const uint8_t *m_data;
    size_t m_size;
};

} // namespace fuzz
