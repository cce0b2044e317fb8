#pragma once
// A Windows profile file ("[Section]" lines, "Key=Value" lines) with section
// and key names matched without regard to letter case. The file is read when
// the object is made and written by save(); lines keep their order, new keys
// go to the end of their section, new sections to the end of the file.
#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
    explicit IniFile(QString path);

    bool exists() const { return exists_; }
    bool hasSection(const QString& section) const;

    QString readString(const QString& section, const QString& key, const QString& def = {}) const;
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;

    // A value (or a key, a section name) with a line break or another
    // control character would let its text start new keys or sections: it is
    // refused. The file keeps what it had, errorString() says why, and
    // save() then fails without writing anything.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);

    // Text that a profile line can hold as a value: no control characters
    // (C0, DEL, C1) and no Unicode line or paragraph separators.
    static bool isWritableValue(const QString& value);

    // Writes the file (UTF-8, CR LF, owner-only permissions) through a
    // temporary file, so a crash leaves the old or the new file, never half.
    // Returns false with errorString() set when it cannot be written, or
    // when a write was refused.
    bool save();
    QString errorString() const { return error_; }

    // The text as save() would write it.
    QString text() const;

    // One-shot helpers: open, write one key, save.
    static bool write(const QString& path, const QString& section, const QString& key, const QString& value);

private:
    struct Line {
        QString section;  // owning section ("" before the first header)
        QString key;      // empty for headers, comments and blank lines
        QString raw;      // the line as written
    };
    int findKey(const QString& section, const QString& key) const;
    int sectionEnd(const QString& section) const;  // index after the section's last line, -1 if none

    QString path_;
    bool exists_ = false;
    std::vector<Line> lines_;
    QString error_;
    bool refused_ = false;  // a write was refused: save() writes nothing
};
