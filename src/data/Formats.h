#pragma once
// Fixed display formats of dates and times, the same on every workstation.
#include <QString>

inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
inline const QString kTimeFormat = QStringLiteral("hh:mm:ss");
inline const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
