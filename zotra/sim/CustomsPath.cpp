/*
 * Maps a document's kind and steering digit to the fixed list of steps the simulator applies, one
 * per pass. Declarations and the "ЭПИ" kind each have their own switch of roads, and flagged
 * copies mark the special notice forms.
 */
#include "CustomsPath.h"

namespace {

PathStep step(int status, QList<int> notices) { return {status, std::move(notices)}; }

// Sets the one flag named by the member pointer on a copy, leaving the shared step unchanged for
// the other roads.
PathStep flagged(PathStep s, bool PathStep::*flag)
{
    s.*flag = true;
    return s;
}

QList<PathStep> declarationPath(int digit)
{
    const PathStep accepted = step(3, {3});
    const PathStep registered = step(5, {5});
    const PathStep released = step(8, {8});
    switch (digit) {
    case 1:
        return {flagged(accepted, &PathStep::withRemarks), flagged(step(27, {27}), &PathStep::withRemarks), registered,
                flagged(released, &PathStep::correction)};
    case 2: return {accepted, step(6, {6})};
    case 3: return {accepted, step(28, {28})};
    case 4: return {accepted, registered, step(7, {7})};
    case 5: return {accepted, flagged(step(15, {15}), &PathStep::withRemarks)};
    case 6: return {accepted, registered, step(17, {17})};
    case 7: return {accepted, step(11, {11})};
    case 8: return {accepted, step(10, {10})};
    case 9: return {step(9, {9})};
    default: return {accepted, registered, released};
    }
}

QList<PathStep> preliminaryInformationPath(int digit)
{
    const PathStep uinp = step(73, {73});
    const PathStep arrived = step(75, {75, 78});
    const PathStep registered = step(79, {79});
    switch (digit) {
    case 4: return {uinp, arrived, step(76, {76})};
    case 5: return {uinp, arrived, flagged(step(76, {76}), &PathStep::refusal)};
    case 6: return {uinp, arrived, flagged(registered, &PathStep::refusal)};
    case 7: return {uinp, arrived, registered, flagged(step(80, {80}), &PathStep::refusal)};
    case 8:
    // Digits 8 and 9 take a single step: status 72, sent as notice 74.
    case 9: return {step(72, {74})};
    default: return {uinp, arrived, registered, step(80, {80})};
    }
}

} // namespace

int steeringDigit(const QString &outgoingNumber)
{
    // Scans from the end for an ASCII digit: "ДЕМО-ЭПИ-РПТО-0" gives 0, "A12b" gives 2, and text
    // with no digit falls through to 0.
    for (qsizetype i = outgoingNumber.size() - 1; i >= 0; --i)
        if (outgoingNumber[i] >= u'0' && outgoingNumber[i] <= u'9')
            return outgoingNumber[i].unicode() - u'0';
    return 0;
}

QList<PathStep> customsPath(const QString &kind, const QString &outgoingNumber, bool answersRequirement)
{
    // An answer to a requirement always takes digit 0, the main road; any kind other than "ЭПИ"
    // takes the declaration road.
    const int digit = answersRequirement ? 0 : steeringDigit(outgoingNumber);
    return kind == QStringLiteral("ЭПИ") ? preliminaryInformationPath(digit) : declarationPath(digit);
}

PathStep revocationStep() { return step(20, {20}); }
