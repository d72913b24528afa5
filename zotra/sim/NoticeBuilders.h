#pragma once
#include "NoticeFacts.h"

// The notice families, one file each; buildNotice picks among them by file type.

// 2 rejection, 3 acceptance, 5 registration, 15 return, 27 review results.
QByteArray rejectionNotice(const NoticeFacts &facts);
QByteArray acceptanceNotice(const PathStep &step, const NoticeFacts &facts);
QByteArray registrationNotice(const PathStep &step, const NoticeFacts &facts);
QByteArray returnNotice(const PathStep &step, const NoticeFacts &facts);
QByteArray reviewResultsNotice(const PathStep &step, const NoticeFacts &facts);

// 8 permission, with transit data or a correction text in box D.
QByteArray permissionNotice(const PathStep &step, const NoticeFacts &facts);

// 6 and 28 requirements, 7 refusal, 9 fault, 10 missing document, 11 non-entry, 17 abort,
// 20 cancellation.
QByteArray requirementNotice(const NoticeFacts &facts);
QByteArray requirementNotice28(const NoticeFacts &facts);
QByteArray refusalNotice(const NoticeFacts &facts);
QByteArray faultNotice(const NoticeFacts &facts);
QByteArray missingDocumentNotice(const NoticeFacts &facts);
QByteArray nonEntryNotice(const NoticeFacts &facts);
QByteArray abortNotice(const NoticeFacts &facts);
QByteArray cancellationNotice(const NoticeFacts &facts);

// Preliminary information: 73 УИНП, 74 error list, 75 and 76 fixed-layout text, 78 arrival,
// 79 registration, 80 release (or the refusal forms of 76, 79 and 80).
QByteArray uinpNotice(const NoticeFacts &facts);
QByteArray epiErrorListNotice(const NoticeFacts &facts);
QByteArray epiArrivalText(const NoticeFacts &facts);
QByteArray epiPermissionText(const PathStep &step, const NoticeFacts &facts);
QByteArray epiArrivalNotice(const NoticeFacts &facts);
QByteArray epiRegistrationNotice(const PathStep &step, const NoticeFacts &facts);
QByteArray epiReleaseNotice(const PathStep &step, const NoticeFacts &facts);
