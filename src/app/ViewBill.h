#pragma once
// "ViewBill": opens a stored bill read-only by its number ({"code": number}),
// for the windows that list bills of several kinds (report rows, statements).
// A bill of any kind opens in its kind's bill window (the kind from the
// number's prefix); an opening balance ("YS…" receivable, "YF…" payable) in
// the opening-balance window. False when nothing was found or opened.
void RegisterViewBill();
