#pragma once
// The seven flat lookup lists (colours, brands, specifications, in/out types,
// settlement methods, units, fee types): one text value per row. Values may
// repeat after a change in place; only an add refuses a name already listed.
#include "data/Database.h"
#include "data/Outcome.h"

#include <QStringList>

struct LookupKind {
    int type;                  // 1-7, as callers name the lists
    const char* table;         // ZlSpColor ...
    const char* column;        // its value column
    const char* caption;       // the list window's caption
    const char* addPrompt;     // prompt of the add box
    const char* changePrompt;  // prompt of the change box
    const char* label;         // what one value is, for the operation log
};

enum LookupType {
    LookupColour = 1,
    LookupBrand = 2,
    LookupSpec = 3,
    LookupInOutType = 4,
    LookupSettlement = 5,
    LookupUnit = 6,
    LookupFeeType = 7,
};

// The kind for a type 1-7. Throws std::invalid_argument for any other.
const LookupKind& lookupKind(int type);

// Every value of a list as stored, in text order (letter case ignored).
// Throws DbError.
QStringList LookupValues(const Database& db, int type);

// The operations, each in one transaction. Kind Ok means done (or nothing to
// do: a blank value); anything else is the message to show and nothing
// changed. Values are stored trimmed. Throws std::invalid_argument for a type
// outside 1-7.

// Refuses a value already listed, compared trimmed and without letter case.
Outcome AddLookupValue(const Database& db, int type, const QString& value);
// Changes one row holding exactly `oldValue` (as LookupValues gave it). No
// duplicate check: bills keep their texts, and two rows may end up alike.
Outcome ChangeLookupValue(const Database& db, int type, const QString& oldValue, const QString& newValue);
// Deletes one row holding exactly `value`. Bills that use the text keep it.
// Logged.
Outcome DeleteLookupValue(const Database& db, int type, const QString& value);
