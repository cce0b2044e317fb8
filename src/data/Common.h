#pragma once
// Small stateless helpers shared by every window and by the core: taking
// apart "code)name)detail" texts, number and date texts, SQL text, amounts in
// Chinese capital numerals and the program's version text.
#include "data/Fixed4.h"

#include <QDate>
#include <QString>

// Combo boxes, lists and edit boxes carry a record as key + ")" + name
// (+ ")" + detail). These take such texts apart.

// The text before the first ")" as an integer (surrounding blanks ignored);
// -1 when the text has no ")". Throws std::invalid_argument when that part is
// not an integer (callers pass texts they built themselves).
int TextToID(const QString& text);
// The text between the first and the second ")"; empty with fewer than two.
QString MiddleText(const QString& text);
// The text after the second ")"; empty with fewer than two.
QString TailText(const QString& text);
// The text before / after the first occurrence of `mark`; empty when `mark`
// is empty or does not occur.
QString CopyBefore(const QString& text, const QString& mark);
QString CopyAfter(const QString& text, const QString& mark);

// A number text rewritten in its shortest plain form ("012.50" → "12.5",
// "1e3" → "1000", "-0" → "0"), exactly, without going through a double.
// Accepts an optional sign, digits with at most one ".", and an optional
// exponent. "0" for an empty text or one that is not such a number.
QString NumText(const QString& text);

// The trimmed text is a valid date written yyyy-MM-dd (four, two and two
// digits).
bool IsDateText(const QString& text);

// The last day of the date's month; an invalid date stays invalid.
QDate MonthLastDay(const QDate& date);

// List and report windows keep a base query and append their own conditions:
// this cuts the query before its WHERE (the first one outside parentheses and
// quotes) and upper-cases it, leaving quoted literals and identifiers as they
// are. A query without such a WHERE comes back unchanged.
// "select * from ZlSpInfo where SpCode='a'" → "SELECT * FROM ZLSPINFO ".
QString SqlBeforeWhere(const QString& sql);

// The amount in Chinese capital numerals, rounded to fen (ties to even); every
// digit is written with its unit, nothing is collapsed: 100.05 →
// "壹佰零拾零元零角伍分", -12.5 → "负壹拾贰元伍角零分". Empty for amounts whose
// rounded magnitude is 10^12 or more.
QString MoneyToChinese(Fixed4 amount);

// The version of this build ("1.0.0.1").
QString AppVersionText();

// Our executables carry the marker "JXC-FileVersion=<version>" (any binary
// that links the core does). These read it from the file at `path`: the full
// version text, or "major.minor". Empty when the file cannot be read or has no
// marker.
QString GetFileVersionText(const QString& path);
QString GetMajorMinorVersion(const QString& path);
