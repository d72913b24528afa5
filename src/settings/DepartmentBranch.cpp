/*
 * Maps a department code that starts with "03" to "08" onto branch 1 to 6, and anything else onto
 * 0.
 */
#include "DepartmentBranch.h"

int branchFromDepartment(const QString &departmentCode)
{
    static const char *const codes[] = {"03", "04", "05", "06", "07", "08"};
    for (int i = 0; i < 6; ++i)
        if (departmentCode.startsWith(QLatin1String(codes[i])))
            return i + 1;
    return 0;
}
