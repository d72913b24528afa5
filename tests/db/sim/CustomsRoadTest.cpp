// The roads documents take through customs, one step per pass.
#include "CustomsPath.h"
#include "SimTestServer.h"

namespace {

using namespace SimUploads;

// One submission and what it must produce: statuses is the sequence road() returns, notices the
// notice file types stored. They are separate lists because they can differ: the ЭПИ roads store
// notice 78 with no matching status, and ЭПИ-8 ends in status 72 with notice 74.
struct RoadCase {
    QString fixture;
    QString kind;
    QString outgoingNumber;
    QList<int> statuses;
    QList<int> notices;
};

const QString declaration = QStringLiteral("signing/esad-im.xml");
const QString transit = QStringLiteral("documents/esad-transit-default.xml");
const QString preliminary = QStringLiteral("signing/esad-epi.xml");

} // namespace

class CustomsRoad : public SimTest
{};

TEST_F(CustomsRoad, EachKindAndDigitTakesItsRoadWithItsNotices)
{
    // The last digit of the outgoing number picks the road (see steeringDigit below). "ИСХ-102"
    // ends in 2 and gives {3, 6}; a number with no digit steers like 0, so it follows the same
    // road as "ИСХ-100".
    const RoadCase cases[] = {
        {declaration, "ЭГТД", "ИСХ-100", {3, 5, 8}, {3, 5, 8}},
        {declaration, "ЭГТД", "ИСХ-101", {3, 27, 5, 8}, {3, 27, 5, 8}},
        {declaration, "ЭГТД", "ИСХ-102", {3, 6}, {3, 6}},
        {declaration, "ЭГТД", "ИСХ-103", {3, 28}, {3, 28}},
        {declaration, "ЭГТД", "ИСХ-104", {3, 5, 7}, {3, 5, 7}},
        {declaration, "ЭГТД", "ИСХ-105", {3, 15}, {3, 15}},
        {declaration, "ЭГТД", "ИСХ-106", {3, 5, 17}, {3, 5, 17}},
        {declaration, "ЭГТД", "ИСХ-107", {3, 11}, {3, 11}},
        {declaration, "ЭГТД", "ИСХ-108", {3, 10}, {3, 10}},
        {declaration, "ЭГТД", "ИСХ-109", {9}, {9}},
        {declaration, "ЭГТД", "без номера", {3, 5, 8}, {3, 5, 8}},
        {transit, "ЭДТТ", "ТР-30", {3, 5, 8}, {3, 5, 8}},
        {preliminary, "ЭПИ", "ЭПИ-0", {73, 75, 79, 80}, {73, 75, 78, 79, 80}},
        {preliminary, "ЭПИ", "ЭПИ-4", {73, 75, 76}, {73, 75, 78, 76}},
        {preliminary, "ЭПИ", "ЭПИ-5", {73, 75, 76}, {73, 75, 78, 76}},
        {preliminary, "ЭПИ", "ЭПИ-6", {73, 75, 79}, {73, 75, 78, 79}},
        {preliminary, "ЭПИ", "ЭПИ-7", {73, 75, 79, 80}, {73, 75, 78, 79, 80}},
        {preliminary, "ЭПИ", "ЭПИ-8", {72}, {74}},
    };
    for (const RoadCase &c : cases) {
        SCOPED_TRACE((c.kind + " " + c.outgoingNumber).toStdString());
        // Every case is sent to office "06650"; SCOPED_TRACE names the failing case in the output.
        const int rq = submit(c.kind, c.outgoingNumber, archive(signedEnvelope(c.fixture, senderKey)), "06650");
        EXPECT_EQ(road(rq), c.statuses);
        EXPECT_EQ(noticeTypes(rq), c.notices);
        // Every stored notice must also be queued for the inbox, once each.
        EXPECT_EQ(queuedForInbox(rq), c.notices.size());
    }
}

TEST_F(CustomsRoad, RegistrationAndReleaseSetTheRequestsNumbersAndDates)
{
    const int rq = submit("ЭГТД", "ИСХ-200", archive(signedEnvelope(declaration, senderKey)));
    const QString rqNumber = QString::number(rq);
    // The first pass only accepts the document; the registration number is still empty.
    pass();
    EXPECT_EQ(status(rq), 3);
    EXPECT_EQ(column(rq, "rq_regno"), "");
    pass();
    // The registration number ends in the request id padded to 7 digits: rq 42 gives "0000042".
    EXPECT_EQ(column(rq, "rq_regno"), "06611/161226/" + rqNumber.rightJustified(7, '0'));
    EXPECT_EQ(column(rq, "rq_datereg"), "2026-12-16T10:20:30.000");
    EXPECT_EQ(column(rq, "rq_appno"), "");
    pass();
    // The third pass adds the "РЗ-" number, padded to 12 digits, and leaves the registration
    // number as it was.
    EXPECT_EQ(column(rq, "rq_appno"), "РЗ-" + rqNumber.rightJustified(12, '0'));
    EXPECT_EQ(column(rq, "rq_dateapp"), "2026-12-16T10:20:30.000");
    EXPECT_EQ(column(rq, "rq_regno"), "06611/161226/" + rqNumber.rightJustified(7, '0'));

    // The released consignment is found by its vehicle, with the permission notice's file.
    const QString vehicle = QStringLiteral("%1 AB-%2").arg(rq % 10000, 4, 10, QLatin1Char('0')).arg(rq % 7 + 1);
    const ResultSet found = admin.open(QStringLiteral("call en_getCstmByParameters_v2(:car)"), {{"car", vehicle}});
    ASSERT_EQ(found.rowCount(), 1);
    EXPECT_EQ(found.asString("rq_regno"), column(rq, "rq_regno"));
    EXPECT_EQ(found.asString("add_cmr"), "CMR ИСХ-200");
    // b_id must be the newest file of type 8 for this request.
    EXPECT_EQ(found.asInt("b_id"), admin.open(QStringLiteral("select max(f_id) from rq_file where rq_id = :rq and f_type = 8"),
                                              {{"rq", rq}})
                                       .asInt(0));
}

TEST_F(CustomsRoad, EveryStepMovesTheChangeTimeOn)
{
    const int rq = submit("ЭГТД", "ИСХ-300", archive(signedEnvelope(declaration, senderKey)));
    QString before = column(rq, "rq_update");
    for (int i = 0; i < 3; ++i) {
        // Waits 10 ms so the next change time can differ from the last. The times are compared as
        // strings, which follow time order for this fixed-width form.
        admin.execute(QStringLiteral("do sleep(0.01)"));
        pass();
        const QString after = column(rq, "rq_update");
        EXPECT_GT(after, before);
        before = after;
    }
}

// A corrected document that answers a requirement goes the main road, whatever its number.
TEST_F(CustomsRoad, ACorrectionAnsweringARequirementIsReleased)
{
    const int rq = submit("ЭГТД", "ИСХ-402", archive(signedEnvelope(declaration, senderKey)));
    // Ends in 2, so the first road stops at the requirement, as for "ИСХ-102".
    EXPECT_EQ(road(rq), (QList<int> {3, 6}));
    // Adds a newer upload of type 0 and puts the request back to status 1, which is what a
    // correction looks like to the simulator.
    admin.execute(QStringLiteral("insert into rq_file (rq_id, f_type, f_dateof, f_blob) values (:rq, 0, now(), :blob);"
                                 "update request set rq_status = 1 where rq_id = :rq2"),
                  {{QStringLiteral("rq"), rq}, {QStringLiteral("blob"), archive(signedEnvelope(declaration, senderKey))}, {QStringLiteral("rq2"), rq}});
    EXPECT_EQ(road(rq), (QList<int> {3, 5, 8}));
}

// The same input gives the same road, numbers and notices (the clock aside).
TEST_F(CustomsRoad, IsDeterministic)
{
    const QByteArray upload = archive(signedEnvelope(declaration, senderKey));
    // The same bytes and outgoing number twice, so only the request ids differ.
    const int first = submit("ЭГТД", "ИСХ-501", upload);
    const int second = submit("ЭГТД", "ИСХ-501", upload);
    for (int i = 0; i < 5; ++i) {
        pass();
        // Both documents must move through their statuses in step, pass by pass.
        EXPECT_EQ(status(first), status(second));
    }
    EXPECT_EQ(status(first), 8);
    for (int type : {3, 27, 5, 8}) {
        SCOPED_TRACE(type);
        // Pads the id to 8 digits and then drops the first one, giving the seven-digit form used
        // inside notices: rq 42 becomes "00000042" and then "0000042", which is replaced by "N" so
        // the two notices can be compared.
        const auto numbered = [](int rq) { return QString::number(rq).rightJustified(8, '0'); };
        const QString a = QString::fromUtf8(notice(first, type)).replace(numbered(first).mid(1), "N");
        const QString b = QString::fromUtf8(notice(second, type)).replace(numbered(second).mid(1), "N");
        EXPECT_FALSE(a.isEmpty());
        EXPECT_EQ(a, b);
    }
}

TEST(CustomsPathRule, SteeringDigitIsTheLastDigitOfTheOutgoingNumber)
{
    // Only the last digit counts and trailing letters are skipped: "12А" gives 2, and an empty
    // number gives 0.
    const std::pair<QString, int> cases[] = {{"ИСХ-0123", 3}, {"12А", 2}, {"", 0}, {"без номера", 0}, {"7", 7}};
    for (const auto &[number, digit] : cases)
        EXPECT_EQ(steeringDigit(number), digit) << number.toStdString();
}
