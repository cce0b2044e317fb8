/*
 * Keeps a profile file as a list of its lines, each tagged with the section it falls under and,
 * for "Key=Value" lines, its trimmed key. Reads search that list, and writes rewrite or insert
 * lines in it. Nothing reaches the disk until save() joins the lines with CR LF and commits them
 * through a temporary file. A refused write marks the object, so no later save() from it writes
 * anything.
 */
#include "session/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString unquote(QString v) {
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

}  // namespace

// A file that cannot be opened leaves exists_ false and no lines, so later writes build a new file
// from nothing.
IniFile::IniFile(QString path) : path_(std::move(path)) {
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return;
    exists_ = true;
    QByteArray data = f.readAll();
    // A UTF-8 byte order mark would otherwise become part of the first line and hide a header such
    // as "[SysSet]".
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    QString section;
    // Splitting on "\n" and then chopping "\r" reads both CR LF and LF files; "[A]\r\nK=1\r\n"
    // gives "[A]", "K=1" and a final "".
    for (QString raw : QString::fromUtf8(data).split(QLatin1Char('\n'))) {
        if (raw.endsWith(QLatin1Char('\r'))) raw.chop(1);
        const QString t = raw.trimmed();
        Line line{section, {}, raw};
        // A header line belongs to the section it opens; comment lines, blank lines and lines
        // without "=" keep an empty key.
        if (t.startsWith(QLatin1Char('[')) && t.contains(QLatin1Char(']'))) {
            section = t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
            line.section = section;
        } else if (!t.startsWith(QLatin1Char(';')) && t.contains(QLatin1Char('='))) {
            line.key = t.left(t.indexOf(QLatin1Char('='))).trimmed();
        }
        lines_.push_back(line);
    }
    while (!lines_.empty() && lines_.back().raw.trimmed().isEmpty()) lines_.pop_back();
}

bool IniFile::hasSection(const QString& section) const { return sectionEnd(section) >= 0; }

int IniFile::findKey(const QString& section, const QString& key) const {
    for (int i = 0; i < int(lines_.size()); ++i)
        if (!lines_[i].key.isEmpty() && same(lines_[i].section, section) && same(lines_[i].key, key)) return i;
    return -1;
}

int IniFile::sectionEnd(const QString& section) const {
    int end = -1;
    for (int i = 0; i < int(lines_.size()); ++i) {
        const Line& l = lines_[i];
        if (!same(l.section, section)) continue;
        // Blank lines are skipped so a new key goes right after the section's last real line,
        // before the gap to the next header.
        if (l.key.isEmpty() && l.raw.trimmed().isEmpty()) continue;  // trailing blank lines stay outside
        end = i + 1;
    }
    return end;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const int i = findKey(section, key);
    if (i < 0) return def;
    const QString& raw = lines_[i].raw;
    // The value is everything after the first "=", trimmed and with one pair of matching quotes
    // removed, so Name="a=b" reads as a=b.
    return unquote(raw.mid(raw.indexOf(QLatin1Char('=')) + 1));
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    bool ok = false;
    // A missing key reads as "", which fails toInt, so the default is used; non-numeric text such
    // as "yes" gives the default too.
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    // Any nonzero number reads as true, e.g. "2" and "-1".
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::isWritableValue(const QString& value) {
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029) return false;
    }
    return true;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // A key holds no "=" and does not look like a header or a comment; a
    // section name holds no "]".
    const QString k = key.trimmed();
    const bool keyOk = !k.isEmpty() && isWritableValue(key) && !key.contains(QLatin1Char('=')) &&
                       !k.startsWith(QLatin1Char('[')) && !k.startsWith(QLatin1Char(';'));
    const bool sectionOk = isWritableValue(section) && !section.contains(QLatin1Char(']'));
    if (!keyOk || !sectionOk || !isWritableValue(value)) {
        refused_ = true;
        error_ = QStringLiteral("[%1] %2 的值含有换行符或控制字符，不能写入。").arg(section, key);
        return false;
    }
    const int i = findKey(section, key);
    if (i >= 0) {
        // The key keeps its stored spelling; the line's old indentation and any spaces around "="
        // are dropped.
        lines_[i].raw = lines_[i].key + QLatin1Char('=') + value;
        return true;
    }
    const Line line{section, key, key + QLatin1Char('=') + value};
    const int end = sectionEnd(section);
    if (end >= 0) {
        // The new line takes the section name as the file spells it, so a later case-insensitive
        // lookup sees one section.
        lines_.insert(lines_.begin() + end, Line{lines_[end - 1].section, line.key, line.raw});
        return true;
    }
    // A blank line separates the new section from the file's last line; an empty file starts
    // directly with the header.
    if (!lines_.empty()) lines_.push_back(Line{lines_.back().section, {}, {}});
    lines_.push_back(Line{line.section, {}, QLatin1Char('[') + line.section + QLatin1Char(']')});
    lines_.push_back(line);
    return true;
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeInteger(section, key, value ? 1 : 0);
}

QString IniFile::text() const {
    QString out;
    // Every line, the last included, ends with CR LF.
    for (const Line& l : lines_) out += l.raw + QLatin1String("\r\n");
    return out;
}

bool IniFile::save() {
    if (refused_) return false;  // error_ says which write was refused
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) {
        error_ = f.errorString();
        return false;
    }
    // The permissions are set on the temporary file, so the committed file has them.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(text().toUtf8());
    if (!f.commit()) {
        error_ = f.errorString();
        return false;
    }
    exists_ = true;
    return true;
}

bool IniFile::write(const QString& path, const QString& section, const QString& key, const QString& value) {
    IniFile ini(path);
    // If the write is refused, && skips save(), so the file on disk is not touched.
    return ini.writeString(section, key, value) && ini.save();
}
