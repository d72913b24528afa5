#pragma once
#include <QList>
#include <QString>

// One decision of customs on a document: the status it gets and the notices it is sent.
struct PathStep {
    int status = 0;
    QList<int> notices;       // file types, in the order they are stored
    bool withRemarks = false; // the control log lists remarks of the types "0" to "3"
    bool refusal = false;     // 76, 79, 80: the refusal form of the notice
    bool correction = false;  // 8: a correction text in box D

    bool operator==(const PathStep &) const = default;
};

// The digit that steers a document's path: the last digit of its outgoing number, 0 when
// the number has none.
int steeringDigit(const QString &outgoingNumber);

// The whole road of an accepted document, one step per pass of the simulator. The kind and
// the steering digit choose it; a document that answers a requirement goes the main road.
//   declarations, digit 0: 3, 5, 8              5: 3, 15 (return with remarks)
//                       1: 3 with remarks, 27,  6: 3, 5, 17
//                          5, 8 with box D      7: 3, 11
//                       2: 3, 6                 8: 3, 10
//                       3: 3, 28                9: 9 (fault)
//                       4: 3, 5, 7
//   preliminary information (ЭПИ), digit 0-3: 73, 75 (75 and 78), 79, 80 release
//                       4: 73, 75, 76           7: 73, 75, 79, 80 refusal
//                       5: 73, 75, 76 OTKAZ     8, 9: 72 (74 error list)
//                       6: 73, 75, 79 refusal
QList<PathStep> customsPath(const QString &kind, const QString &outgoingNumber, bool answersRequirement);

// A revocation request is answered on the document it revokes: it ends as cancelled.
PathStep revocationStep();
