#pragma once
// What windows open, by name. A window registers what it opens under the
// main menu's module name ("mmCKJH", "mmViewStock") or a window class
// ("TfrmCKJHBill"); a window that opens another asks here by that name and
// never includes the other subsystem's header. The main window (app/) binds
// its menu items to the names registered here and hosts the pages.
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QWidget;

namespace commands {

using MakePage = std::function<QWidget*()>;
using Action = std::function<void(QWidget* parent)>;

// A page of the main window's tab strip, keyed by its window class.
void registerPage(const QString& name, const QString& key, MakePage make);
// Anything else a name runs: a dialog, a flow.
void registerAction(const QString& name, Action run);
void unregister(const QString& name);

bool has(const QString& name);
QStringList names();  // every registered name, sorted
// Runs the command registered under `name` (names are matched without regard
// to case); false when none is.
bool run(const QString& name, QWidget* parent = nullptr);

// Windows that open on a record, with what names it ("ViewBill" with
// {"code": a bill number} opens any bill read-only). False when none is
// registered or the record was not found.
using Opener = std::function<bool(QWidget* parent, const QVariantMap& args)>;
void registerOpener(const QString& name, Opener open);
bool open(const QString& name, QWidget* parent, const QVariantMap& args);

// Where pages open: the main window installs itself; without a host a page
// opens as a window of its own.
using PageHost = std::function<QWidget*(const QString& key, const MakePage& make)>;
void setPageHost(PageHost host);

// Whether the operator may open what `name` opens now: the main window
// answers by its menu item (there and enabled, so the operator's rights
// count); without a main window installed everything may be opened.
using Availability = std::function<bool(const QString& name)>;
void setAvailability(Availability check);
bool available(const QString& name);

}  // namespace commands
