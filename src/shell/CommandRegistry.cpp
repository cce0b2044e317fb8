/*
 * Keeps the command tables in function-local statics, so they exist on first use whatever the
 * order of static initialisation. Every register, lookup and removal upper-cases the name first.
 * That makes matching blind to case, and a later registration under the same name replaces the
 * earlier one. Pages and actions share one table, and openers have a table of their own. run calls
 * an action directly; a page goes to the installed host, or opens as a window of its own when no
 * host is set.
 */
#include "shell/CommandRegistry.h"

#include <QWidget>

#include <map>

namespace commands {
namespace {

// One registered name: a page sets key and make and leaves action empty, an action sets only
// action, which is how run tells the two apart.
struct Entry {
    QString key;  // pages only
    MakePage make;
    Action action;
};

std::map<QString, Entry>& table() {
    static std::map<QString, Entry> t;
    return t;
}

std::map<QString, Opener>& openers() {
    static std::map<QString, Opener> o;
    return o;
}

PageHost& host() {
    static PageHost h;
    return h;
}

Availability& availability() {
    static Availability a;
    return a;
}

}  // namespace

void registerPage(const QString& name, const QString& key, MakePage make) {
    table()[name.toUpper()] = Entry{key, std::move(make), {}};
}

void registerAction(const QString& name, Action run) {
    table()[name.toUpper()] = Entry{{}, {}, std::move(run)};
}

void unregister(const QString& name) { table().erase(name.toUpper()); }

bool has(const QString& name) { return table().count(name.toUpper()) != 0; }

QStringList names() {
    QStringList out;
    for (const auto& [name, entry] : table()) out << name;
    return out;
}

bool run(const QString& name, QWidget* parent) {
    const auto it = table().find(name.toUpper());
    if (it == table().end()) return false;
    const Entry e = it->second;  // the command may register or unregister others
    if (e.action) {
        e.action(parent);
        return true;
    }
    if (host()) {
        host()(e.key, e.make);
    } else {
        QWidget* w = e.make();
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    return true;
}

void registerOpener(const QString& name, Opener open) { openers()[name.toUpper()] = std::move(open); }

bool open(const QString& name, QWidget* parent, const QVariantMap& args) {
    const auto it = openers().find(name.toUpper());
    if (it == openers().end()) return false;
    // The opener is copied out before the call, so an opener that re-registers its own name while
    // running cannot replace the function being executed.
    const Opener o = it->second;
    return o(parent, args);
}

void setPageHost(PageHost h) { host() = std::move(h); }

void setAvailability(Availability check) { availability() = std::move(check); }

bool available(const QString& name) {
    // Copied for the same reason: a check that installs a new availability rule while it runs
    // keeps running intact.
    const Availability check = availability();
    return !check || check(name);
}

}  // namespace commands
