#pragma once
// Who works on a connection. The program states it at login, jxc-admin for
// its commands and tests for their fixtures; the core writes it into the
// operator columns of the rows it saves and into the operation log.
#include <QString>

struct Session {
    QString userCode;
    QString userName;
};
