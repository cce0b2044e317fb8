#pragma once
// Generated master data for trials and benchmarks: categories, warehouses,
// employees, partners and products with believable Chinese names, and
// purchase and sales bills whose lines spread over the products.
#include "data/Database.h"

#include <functional>

struct DemoSize {
    int products = 0;
    int partners = 0;
    int employees = 0;
    int warehouses = 0;
    int billLines = 0;  // purchase (CKJH) and sales (SXCH) lines, ten per bill; nine bills in ten audited
    int settlements = 0;  // payments and receipts over those bills, with ten bank accounts; nine in ten audited
};

// Adds the rows in one transaction, numbering codes after the existing ones
// is not attempted: the account set should be new. `progress` is told how
// many rows were written so far. Throws DbError.
void AddDemoData(const Database& db, const DemoSize& size, const std::function<void(qint64)>& progress = {});

