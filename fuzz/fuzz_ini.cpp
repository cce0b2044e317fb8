// SysSet.ini and the grid layout files: any bytes read without harm, and a
// written value never adds lines of its own. Input: the file, then after a
// 0 byte the value to write.
#include "FuzzCheck.h"
#include "session/IniFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <unistd.h>

namespace {

// Scratch files in memory where there is a tmpfs (saving syncs to disk).
QString scratch(const char* name) {
    const QString dir = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return dir + QStringLiteral("/jxc-fuzz-ini-%1-").arg(getpid()) + QLatin1String(name);
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(bytes);
}

// Headers and key lines of the text as the reader splits it.
int structuralLines(const QString& text) {
    int n = 0;
    for (const QString& raw : text.split(QStringLiteral("\r\n"))) {
        const QString t = raw.trimmed();
        if (t.startsWith(u'[') || (!t.startsWith(u';') && t.contains(u'='))) ++n;
    }
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype cut = input.indexOf('\0');
    const QByteArray file = cut < 0 ? input : input.left(cut);
    const QString value = cut < 0 ? QString() : QString::fromUtf8(input.mid(cut + 1));
    static const QString in = scratch("in.ini");
    static const QString out = scratch("out.ini");
    writeBytes(in, file);

    IniFile ini(in);
    const QString before = ini.text();
    // Reading any key of any section is harmless.
    (void)ini.readString(QStringLiteral("SysSet"), QStringLiteral("DBType"));
    (void)ini.readInteger(QStringLiteral("Servercfg"), QStringLiteral("LinkFlag"), 1);
    (void)ini.hasSection(value);

    IniFile copy(in);
    const bool written = copy.writeString(QStringLiteral("SysSet"), QStringLiteral("DefaultEmp"), value);
    FUZZ_CHECK(written == IniFile::isWritableValue(value));
    if (!written) {
        FUZZ_CHECK(copy.text() == before);  // a refused write changes nothing
        return 0;
    }
    QFile::remove(out);
    QFile::copy(in, out);
    IniFile target(out);
    target.writeString(QStringLiteral("SysSet"), QStringLiteral("DefaultEmp"), value);
    FUZZ_CHECK(target.save());
    const IniFile reread(out);
    // The value is one key line: at most a header and that line are new.
    const int added = structuralLines(reread.text()) - structuralLines(before);
    FUZZ_CHECK(added >= 0 && added <= 2);
    // It reads back as written, up to the reader's trimming and quote removal.
    QString expected = value.trimmed();
    if (expected.size() >= 2 && (expected.front() == u'"' || expected.front() == u'\'') && expected.back() == expected.front())
        expected = expected.mid(1, expected.size() - 2);
    FUZZ_CHECK(reread.readString(QStringLiteral("sysset"), QStringLiteral("defaultemp")) == expected);
    return 0;
}
