/*
 * Lists sample notice files, each paired with the integer kind it stands for, and reads any of
 * them from the fixtures folder. A test can loop over everyKind and feed read(name) to the window
 * of each kind. Kinds 5, 8 and 76 have two variant files each.
 */
#pragma once
// The sample notices of tests/fixtures/notices: one (or more) of every kind that has a window.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace NoticeFixtures {

inline const std::vector<std::pair<int, const char *>> everyKind {
    {2, "rejection.xml"},
    {3, "acceptance.xml"},
    {5, "registration.xml"},
    {5, "registration-none.xml"},
    {6, "requirement.xml"},
    {7, "refusal.xml"},
    {8, "permission-correction.xml"},
    {8, "permission-transit.xml"},
    {9, "fault.xml"},
    {10, "missing.xml"},
    {11, "non-entry.xml"},
    {15, "return.xml"},
    {17, "abort.xml"},
    {20, "cancellation.xml"},
    {27, "review-results.xml"},
    {28, "requirement28.xml"},
    {73, "uinp.xml"},
    {74, "epi-errors.xml"},
    {75, "epi-arrival.txt"},
    {76, "epi-permission.txt"},
    {76, "epi-permission-otkaz.txt"},
    {78, "epi-arrival.xml"},
    {79, "epi-registration-refused.xml"},
    {80, "epi-release.xml"},
};

inline QByteArray read(const char *name)
{
    QFile f(QStringLiteral(VORLENT_FIXTURES "/notices/") + QString::fromUtf8(name));
    // A missing file fails the test with its name, and read then returns what readAll gives on an
    // unopened file, an empty array.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

} // namespace NoticeFixtures
