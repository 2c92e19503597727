#pragma once

#include "tests/realdisplay/JourneyFolder.h"

#include <QString>

// More hits than the search windows list at once: members "Paged 001" to
// "Paged <count>" numbered 7001 on, every tenth directly under the root and
// the others in the group parent, each found by the key PagedKey.
inline const QString PagedKey = QStringLiteral("Paged");

inline void addPagedMembers(const JourneyFolder &folder, int count, int parent)
{
    folder.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                                  "INSERT INTO tblMember (ParentID, Name, PhoneNumber, SortNumber) "
                                  "SELECT CASE WHEN i % 10 = 0 THEN 0 ELSE ? END, printf('Paged %03d', i), "
                                  "printf('%d', 7000 + i), i FROM n"),
                   {count, parent});
}
