#pragma once
// Shows a core outcome with the message box of its kind.
#include "shell/Messages.h"
#include "data/Outcome.h"

inline void ShowOutcome(const Outcome& o) {
    switch (o.kind) {
    case Outcome::Ok: break;
    case Outcome::Info: InfoBox(o.text, QStringLiteral("友情提示")); break;
    case Outcome::Warning: WarningBox(o.text, QStringLiteral("系统警告")); break;
    case Outcome::Error: ErrorBox(o.text, QStringLiteral("错误提示")); break;
    }
}
