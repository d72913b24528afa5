#pragma once
#include "CustomsPath.h"
#include "UploadInspection.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Everything customs know about a document when they write a notice on it. Numbers are made
// from the data (request, office, kind); only the times come from the clock.
struct NoticeFacts {
    int rqId = 0;
    QString fileGuid;     // the sent file's identifier: the stem of the notice's name
    QString docId;        // the identifier the document was signed under
    QString kind;         // "ЭГТД", "ЭДТТ", "ЭПИ", ...
    QString envelopeRoot; // "DT", "TD", "DTC1", ...
    QString outgoingNumber;
    QString office; // customs office code, 5 digits
    QDateTime now;
    QString registrationNumber; // as the request holds it (set by a registration step)
    QDateTime registrationDate;
    Rejection rejection; // for a rejection notice
};

// One entry of a control log.
struct ControlLogEntry {
    QString type; // "0" to "3"
    QString section;
    QString field;
    QString code;
    QString subCode;
    QString text;
};

// A notice as stored: its file type, the name of its archive entry and its bytes.
struct Notice {
    int fileType = 0;
    QString fileName;
    QByteArray content;
};

// The numbers customs give. Registration numbers carry the office and the date of
// registration; the others are made from the request id alone.
namespace CustomsNumbers {
QString acceptanceNumber(const NoticeFacts &facts);
QString registrationNumber(const NoticeFacts &facts); // office/ddmmyy/nnnnnnn
QString permissionNumber(const NoticeFacts &facts);
QString uinp(const NoticeFacts &facts);            // 18 characters
QString inspectorNumber(const NoticeFacts &facts); // ЛНП of the officer
QString vehicleNumber(const NoticeFacts &facts);   // of a released consignment
} // namespace CustomsNumbers

// The remarks of an acceptance with remarks: one entry of each type "0" to "3".
QList<ControlLogEntry> remarksLog(const NoticeFacts &facts);

// Builds the notice of fileType for the step. Every SOAP-wrapped notice is in the
// customs-service namespace; the flat records on preliminary information are plain XML,
// 75 and 76 fixed-layout text in windows-1251.
Notice buildNotice(int fileType, const PathStep &step, const NoticeFacts &facts);
