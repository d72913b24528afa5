#pragma once
#include <QString>

class DocumentStatuses;
struct DocumentRow;

// The columns of the selected current document that decide which actions apply.
struct SelectedDocument {
    bool exists = false; // false: no row is selected (empty list)
    QString regNo;       // rq_regno
    QString appNo;       // rq_appno
    int status = 0;      // rq_status
    QString type;        // rq_type

    // A row of a document list; a default-constructed SelectedDocument stands for none.
    static SelectedDocument fromRow(const DocumentRow &row);
};

// Enabled state of every action of the selected document.
struct DocumentActionStates {
    bool copyRegNumber = false;    // copyRegNumberAction
    bool copyAppNumber = false;    // copyAppNumberAction
    bool printBarcode = false;     // printBarcodeAction
    bool revokeDocument = false;   // revokeAction
    bool changeEpiRoute = false;   // changeEpiRouteAction
    bool viewLastFile = false;     // viewLastNoticeAction
    bool copyGText = false;        // copyBoxDAction
    bool answerForRequest = false; // answerRequestAction

    bool operator==(const DocumentActionStates &) const = default;
};

// Reads only the row and the status table; nothing is asked of the server.
DocumentActionStates documentActionStates(const SelectedDocument &doc, const DocumentStatuses &statusTypes);
