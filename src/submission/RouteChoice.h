#pragma once
#include "server/SessionRecords.h"

#include <QStringList>

class Document;
class SubmissionService;
class UserPrompts;

// What the office selection of a rerouted preliminary information shows and allows, without
// the widgets: the offices for its kind, none preselected; choosing the office the document
// already names is confirmed first; the document can go once an office is chosen.
class RouteChoice
{
public:
    // Asks the server for the offices of the document's kind; a failing call throws.
    RouteChoice(Document &document, SubmissionService &calls);

    Document &document() const { return m_document; }
    const CustomsOfficeList &offices() const { return m_offices; }
    // One entry per office: its code, " | " and its name.
    QStringList officeLabels() const;
    // -1 when none is chosen.
    int selectedOffice() const { return m_selectedOffice; }
    // The user picks the office at index (-1: none). The office the document was sent to is
    // asked about; a declined confirmation leaves none chosen.
    void selectOffice(int index);
    // Whether "Отправить" is enabled.
    bool canSend() const;

private:
    Document &m_document;
    UserPrompts &m_prompts;
    CustomsOfficeList m_offices;
    int m_selectedOffice = -1;
};
