// Pinyin initials: every kind of GBK character the walk treats on its own,
// the flags, and the cut to the maximum length.
#include "data/DataServices.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t* text;
    int flags;
    int maxLength;
    const char* expected;
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << QString::fromUtf16(c.text).toStdString() << " flags " << c.flags << " max " << c.maxLength;
}

}  // namespace

TEST(PinyinTest, Initials) {
    const Case cases[] = {
        // Chinese characters: first letter of the reading; letters and digits kept, upper-cased.
        {u"商品编码", 2, 255, "SPBM"},
        {u"A4纸", 2, 255, "A4Z"},
        {u"abc123", 2, 255, "ABC123"},
        {u"绿茶", 2, 255, "LC"},
        {u"", 2, 255, ""},
        // Punctuation and spaces, ASCII or Chinese, are dropped.
        {u" 商品 -编码! ", 2, 255, "SPBM"},
        {u"商品，编码。“新”、【旧】", 2, 255, "SPBMXJ"},
        // Numbered symbols become their numbers.
        {u"①②⑩", 2, 255, "1210"},
        {u"Ⅻ", 2, 255, "12"},
        {u"ⅰⅹ⒈⒛⑴⒇㈠㈩", 2, 255, "110120120110"},
        // Greek letters: upper-case transcriptions, capital or small.
        {u"αβγ", 2, 255, "ABG"},
        {u"ΘΦΧΨΩ", 2, 255, "THPHKHPSO"},
        // Full-width letters and digits become ASCII, keeping their case.
        {u"ＡＢ１", 2, 255, "AB1"},
        {u"ａｂ", 2, 255, "ab"},
        {u"（）", 2, 255, ""},
        // No reading: "?" with flag 2 only.
        {u"ぁ中", 2, 255, "?Z"},
        {u"ぁ中", 0, 255, "Z"},
        // Not in GBK at all: dropped.
        {u"中😀国", 2, 255, "ZG"},
        // Flag 1: whole syllables; ü is written V.
        {u"中国", 1, 255, "ZHONGGUO"},
        {u"绿庄", 1 | 2, 255, "LVZHUANG"},
        // Flag 4: every single-byte character kept (upper-cased), full-width ones too.
        {u"a-b c", 4, 255, "A-B C"},
        {u"（ａ）", 4, 255, "(a)"},
        // Cut to the maximum length.
        {u"商品编码", 2, 3, "SPB"},
        {u"中国", 1, 4, "ZHON"},
        {u"商品", 2, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeIMCode(QString::fromUtf16(c.text), c.flags, c.maxLength), QLatin1String(c.expected)) << c;
}

TEST(PinyinTest, DefaultsAreTheCallersFlags) {
    EXPECT_EQ(MakeIMCode(QStringLiteral("ぁ进销存")), QStringLiteral("?JXC"));
    EXPECT_EQ(MakeIMCode(QString(300, QChar(u'中'))).size(), 255);
}

// Every GBK Chinese character of the common set has a reading: none comes out "?".
TEST(PinyinTest, CommonCharactersAllHaveAReading) {
    QStringDecoder fromGbk("GBK");
    QString missing;
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9) continue;  // the end of row 0xD7 is empty
            const char bytes[2] = {char(lead), char(trail)};
            const QString ch = fromGbk(QByteArray(bytes, 2));
            if (MakeIMCode(ch) == u"?") missing += ch;
        }
    EXPECT_TRUE(missing.isEmpty()) << missing.toStdString();
}
