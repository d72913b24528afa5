#pragma once
#include <QList>
#include <QString>

// One document of the demo user. The last digit of its outgoing number chooses the road the
// simulator takes it along (see CustomsPath), so the plan as a whole reaches every notice kind.
struct SeedDocument {
    enum class Fate {
        Road,     // signed and sent; goes to the end of its road
        Unsigned, // sent without a signature; customs reject it (notice 2)
        Revoked,  // revoked by its sender once accepted; customs cancel it (notice 20)
        Held,     // taken in by customs and held there for the user to act on: a declaration
                  // accepted (3) to revoke, a preliminary information registered (5) to reroute
    };

    QString file;   // in the folder of demo documents
    QString remark; // the outgoing number written into the document
    Fate fate = Fate::Road;
};

const QList<SeedDocument> &seedPlan();

// The file identifier of the plan's document at index: fixed, so that a second run finds
// what the first one sent.
QString seedFileId(qsizetype index);

// The status the document has at the end, given the kind the client recognised in it.
int finalStatus(const SeedDocument &document, const QString &kind);

// The status a held document is left in, given its kind.
int heldStatus(const QString &kind);
