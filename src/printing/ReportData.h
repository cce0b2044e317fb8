#pragma once
// The data a template sees: the SQL of the bill kinds' line queries and
// header records. The functions that read them are declared with the kinds
// in reports/ReportKinds.h.
#include "printing/ReportKinds.h"

// The columns of a bill kind's line query, in the order the templates get
// them (the kind's printColumns). Empty for kinds that are not bill kinds.
QList<PrintColumn> billLineColumns(TBillType type);

// The line query of a bill kind, with the parameter :sCode for the bill
// number; empty for other kinds. Bill windows print with the same text, so
// a template sees the same columns whichever way a bill is printed.
QString billLineSql(TBillType type);

// The header query of a bill kind for one bill (:sCode), every column under
// its own name.
QString billMasterSql(TBillType type);
