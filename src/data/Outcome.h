#pragma once
// What a core operation tells the window: nothing, or one message of a kind,
// and the control to focus when the input was at fault.
#include <QString>

struct Outcome {
    enum Kind { Ok, Info, Warning, Error };
    Kind kind = Ok;
    QString text;
    QString focus;  // objectName of the offending control, if any

    static Outcome ok() { return {}; }
    static Outcome info(QString t) { return {Info, std::move(t), {}}; }
    static Outcome warning(QString t, QString focus = {}) { return {Warning, std::move(t), std::move(focus)}; }
    static Outcome error(QString t) { return {Error, std::move(t), {}}; }

    bool failed() const { return kind == Warning || kind == Error; }
};
