// Pinyin initials of names (the 拼音简码 of products, partners, employees).
// The text is converted to GBK and read byte by byte, so the result depends
// only on the GBK code of each character: numbered symbols become digits,
// full-width letters and digits their ASCII form, Greek letters their Latin
// transcription, Chinese characters the first letter of their reading.
#include "data/DataServices.h"

#include <QStringEncoder>

namespace {

#include "../../resources/pinyin/gbk_pinyin.inc"

constexpr int kWholeSyllable = 1;  // the whole syllable instead of its first letter
constexpr int kMarkUnknown = 2;    // "?" for a character without a reading
constexpr int kKeepAllAscii = 4;   // keep every single-byte character, not only letters and digits

bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char asciiUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c); }

// Row 0xA2 holds the numbered symbols; the number each position shows, 0 for
// the row's empty positions.
int numberedSymbol(unsigned char trail) {
    struct Run {
        unsigned char first, last;
    };
    // ⅰ–ⅹ, ⒈–⒛, ⑴–⒇, ①–⑩, ㈠–㈩, Ⅰ–Ⅻ
    static constexpr Run runs[] = {{0xA1, 0xAA}, {0xB1, 0xC4}, {0xC5, 0xD8},
                                   {0xD9, 0xE2}, {0xE5, 0xEE}, {0xF1, 0xFC}};
    for (const Run& r : runs)
        if (trail >= r.first && trail <= r.last) return trail - r.first + 1;
    return 0;
}

// Row 0xA6: Α–Ω at 0xA1–0xB8 and α–ω at 0xC1–0xD8, in alphabet order.
const char* greekTranscription(unsigned char trail) {
    static constexpr const char* letters[24] = {"A", "B", "G", "D", "E",  "Z",  "E",  "TH",
                                                "I", "K", "L", "M", "N",  "X",  "O",  "P",
                                                "R", "S", "T", "U", "PH", "KH", "PS", "O"};
    if (trail >= 0xA1 && trail <= 0xB8) return letters[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8) return letters[trail - 0xC1];
    return nullptr;
}

const char* syllableOf(unsigned char lead, unsigned char trail) {
    if (lead < kGbkLeadFirst || lead > kGbkLeadLast || trail < kGbkTrailFirst || trail > kGbkTrailLast)
        return nullptr;
    const unsigned short i = kGbkPinyin[(lead - kGbkLeadFirst) * kGbkTrails + (trail - kGbkTrailFirst)];
    return i ? kPinyinSyllables[i] : nullptr;
}

// Rows of punctuation and line-drawing symbols: nothing to spell, like the
// ASCII punctuation, so they are left out rather than marked unknown.
bool isSymbolRow(unsigned char lead) { return lead == 0xA1 || lead == 0xA9; }

}  // namespace

QString MakeIMCode(const QString& text, int flags, int maxLength) {
    QStringEncoder toGbk("GBK");  // characters outside GBK become '?', which is dropped
    const QByteArray bytes = toGbk(text);
    const int n = int(bytes.size());
    const auto at = [&](int i) { return static_cast<unsigned char>(bytes[i]); };

    QByteArray out;
    int i = 0;
    while (i < n) {
        const unsigned char lead = at(i);
        if (lead < 0x81 || i + 1 >= n || at(i + 1) < 0x40) {
            if ((flags & kKeepAllAscii) || isAsciiAlnum(lead)) out += asciiUpper(lead);
            ++i;
            continue;
        }
        const unsigned char trail = at(i + 1);
        i += 2;
        if (lead == 0xA2) {
            if (trail < 0xA1) {
                if (flags & kMarkUnknown) out += '?';
            } else if (const int number = numberedSymbol(trail)) {
                out += QByteArray::number(number);
            }
        } else if (lead == 0xA3) {
            if (trail >= 0xA1) {
                const auto c = static_cast<unsigned char>(trail - 0x80);
                if ((flags & kKeepAllAscii) || isAsciiAlnum(c)) out += char(c);
            }
        } else if (lead == 0xA6) {
            if (const char* latin = greekTranscription(trail)) out += latin;
        } else if (const char* syllable = syllableOf(lead, trail)) {
            out += (flags & kWholeSyllable) ? QByteArray(syllable).left(6) : QByteArray(syllable, 1);
        } else if ((flags & kMarkUnknown) && !isSymbolRow(lead)) {
            out += '?';
        }
    }
    return QString::fromLatin1(out.left(std::max(maxLength, 0)));
}
