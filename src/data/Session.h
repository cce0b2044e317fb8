#pragma once
// Who works on a connection, and what of the login state the core uses. The
// program fills it at start-up and login, the settings and master-data
// windows keep it current, jxc-admin states it for its commands and tests for
// their fixtures. The core writes the operator into the operator columns of
// the rows it saves and into the operation log, prints the company texts in
// report headers, and records the defaults the master-data dialogs set.
#include <QString>

#include <utility>

// The own company (first row of ZlCompany), printed in report headers.
struct CompanyTexts {
    QString name;
    QString addr;
    QString phone;
    QString fax;
    QString man;    // contact person
    QString email;
};

// Number display formats: "0." followed by 0–4 zeros.
struct NumberFormats {
    QString price = QStringLiteral("0.00");
    QString count = QStringLiteral("0.00");
    QString money = QStringLiteral("0.00");
};

// Workstation defaults and switches of SysSet.ini.
struct SessionOptions {
    QString defaultWarehouse;            // DefaultCK: warehouse name
    QString defaultEmployee;             // DefaultEmp: employee name
    bool autoProductCode = true;         // AutoSpCode
    bool autoPartnerCode = true;         // AutoCusCode
    bool autoEmployeeCode = true;        // AutoEmpCode
    bool hideDisabledProducts = false;   // SpState: "不显示已停用商品"
};

struct Session {
    Session() = default;
    Session(QString code, QString name) : userCode(std::move(code)), userName(std::move(name)) {}

    QString userCode;
    QString userName;
    CompanyTexts company;
    NumberFormats formats;
    SessionOptions options;
};
