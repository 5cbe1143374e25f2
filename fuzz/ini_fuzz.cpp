// The INI reader of the files beside the program (config.ini, site.ini, the
// layout files) on arbitrary file contents, and a write read back.
// Links: orvin_app
#include "fuzzcommon.h"
#include "app/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString scratchFile()
{
    static QTemporaryDir dir;
    return dir.path() + QStringLiteral("/fuzz.ini");
}

bool oneLine(const QString &s)
{
    return !s.contains(u'\n') && !s.contains(u'\r');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t pick = in.Byte();
    const QString file = scratchFile();
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(in.Data(), qint64(in.Size()));
    }
    // Sections and keys named in the file itself, and a few fixed ones.
    const QString all = QString::fromUtf8(in.Data(), qsizetype(in.Size()));
    QStringList names{QStringLiteral("LPID"), QStringLiteral("FormPosition"), QString()};
    for (const QString &line : all.split(u'\n'))
        names << line.section(u'=', 0, 0).remove(u'[').remove(u']').trimmed();
    const QString section = names[pick % names.size()];
    const QString key = names[(pick / 7) % names.size()];

    (void)Ini::Read(file, section, key, QStringLiteral("default"));
    (void)Ini::Keys(file, section);

    // What is written under a plain section and key reads back as written.
    const QString value = names.value(pick % 5).left(40).trimmed();
    const QString plainSection = QStringLiteral("Fuzz") + QString::number(pick);
    if (oneLine(value) && Ini::Write(file, plainSection, QStringLiteral("Key"), value))
        FUZZ_CHECK(Ini::Read(file, plainSection, QStringLiteral("key")) == value, "a write reads back");
    Ini::DeleteKey(file, section, key);
    Ini::DeleteSection(file, section);
    return 0;
}
