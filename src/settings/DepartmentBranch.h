#pragma once
#include <QString>

// Department code "03".."08" of the local customs-office database → branch 1..6; anything else 0.
int branchFromDepartment(const QString &departmentCode);
