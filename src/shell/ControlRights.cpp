/*
 * Holds one rights hook in a function-local static; ApplyControlRights forwards to it and does
 * nothing while none is installed.
 */
#include "shell/ControlRights.h"

#include <QString>

namespace {

ControlRightsHook& hook() {
    static ControlRightsHook h;
    return h;
}

}  // namespace

void SetControlRightsHook(ControlRightsHook h) { hook() = std::move(h); }

void ApplyControlRights(const QString& parentName, QWidget* frm) {
    if (hook()) hook()(parentName, frm);
}
