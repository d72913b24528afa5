#pragma once
#include "SubmissionHost.h"
#include "document/ResultStatus.h"

class RouteChoice;
class SubmissionService;
class TickTimer;

// What revocation and rerouting need of the main window besides its message boxes.
class RevocationHost : public SubmissionHost
{
public:
    // Shows the office selection over the choice; true when the user sent it with "Отправить".
    virtual bool chooseRoute(RouteChoice &choice) = 0;
    // The refresh timer, paused while the revocation runs.
    virtual TickTimer &refreshTimer() = 0;
};

// Acting on a document already on the server, chosen by its record id (rq_id):
// revocation asks customs to cancel a registered declaration; rerouting sends a stored
// preliminary information again to another customs office of entry. Both sign and upload
// through the submission service and report through the result codes. Server errors
// outside the uploads are thrown to the caller (the window's error report).
class RevocationWorkflow
{
public:
    RevocationWorkflow(SubmissionService &calls, RevocationHost &host);

    // Asks first; only a document the server still holds in status 3 ("Принят") is revoked.
    // The refresh timer is stopped for the whole action and started again however it ends,
    // when it ran before.
    ResultStatus revokeDocument(int rqId);
    // The refresh timer keeps running. A stored document that cannot be read, or lacks the
    // elements the rewrite needs, throws DocumentError and nothing is sent.
    ResultStatus changeEpiRoute(int rqId);

private:
    ResultStatus revoke(int rqId);
    ResultStatus report(const ResultStatus &status, const QString &success);

    SubmissionService &m_calls;
    RevocationHost &m_host;
};
