// What the sending leaves in the ledger for each road a file can take, and how a server that
// cannot be reached is reported.
#include "SendingFixture.h"

#include "submission/SendingChoice.h"

#include <QFile>

namespace {

using Outcome = OutboxEntry::Outcome;

// Automatic passes automatic mode to sendDocumentFile. Cancel and SendAndKeep pass manual mode, so
// host.choose runs and returns false or true respectively.
enum class Choice { Automatic,
                    Cancel,
                    SendAndKeep };

// One row per outcome: the fixture inputs (content, rights, the server's held status, the
// correction answer, the upload result, the dialog answer) and the expected ledger entry (outcome,
// code, text, whether listed as rejected).
struct OutcomeCase {
    const char *name;
    const char *content; // replaces the fixture's content when set
    bool permitted;
    // When non-zero, calls.held becomes {42, heldStatus}: the server already holds the file under
    // id 42 in that status. Status 2 forbids correction; status 3 leads to the correction
    // question.
    int heldStatus; // 0: the server does not hold the file
    bool correctionYes;
    // A default-constructed result means success. {-10, ...} is a refusal by the server, and -98
    // is a transport failure.
    ResultStatus upload;
    Choice choice;
    Outcome outcome;
    int code;
    // Null only for Unreadable, where the parser's text is checked just for being non-empty.
    const char *text;
    // Refusals for format, rights and cancel are listed as rejected, while server refusals, a
    // declined correction, unreadable files and transport failures are not.
    bool rejected;
};

const OutcomeCase outcomeCases[] = {
    {"Sent", nullptr, true, 0, true, {}, Choice::Automatic, Outcome::Sent, 0, "Документ передан успешно.", false},
    {"SentAndKept", nullptr, true, 0, true, {}, Choice::SendAndKeep, Outcome::SentKept, 0, "Документ передан успешно.", false},
    {"Unrecognised", "<?xml version=\"1.0\"?><Unknown/>", true, 0, true, {}, Choice::Automatic, Outcome::Refused, -14, "Ошибка -14: Неизвестный или неправильный формат документа.", true},
    {"NoRight", nullptr, false, 0, true, {}, Choice::Automatic, Outcome::Refused, -11, "Ошибка -11: Передача документов данного типа запрещена для текущего пользователя. Тип документа: ЭГТД", true},
    {"Cancelled", nullptr, true, 0, true, {}, Choice::Cancel, Outcome::Cancelled, -99, "Отправка отменена: документ не подтверждён в окне отправки.", true},
    {"NotCorrectable", nullptr, true, 2, true, {}, Choice::Automatic, Outcome::Refused, -17, "Ошибка -17: Выбранный документ уже имеется в базе данных и имеет статус, не предполагающий корректировку.", false},
    {"CorrectionDeclined", nullptr, true, 3, false, {}, Choice::Automatic, Outcome::Refused, -99, "Произвести корректировку документа? Нет: корректировка не произведена.", false},
    {"RefusedByTheServer", nullptr, true, 0, true, {-10, QString()}, Choice::Automatic, Outcome::Refused, -10, "Ошибка -10: Обработка документов данного типа на выбранном ПТО не производится.", false},
    {"Unreadable", "<ESADout_CU><unclosed></ESADout_CU>", true, 0, true, {}, Choice::Automatic, Outcome::Unreadable, -99, nullptr, false},
    {"UploadLost", nullptr, true, 0, true, {-98, QStringLiteral("Lost connection to server during query")}, Choice::Automatic, Outcome::TransportFailure, -98, "Ошибка -98: (SQL) Общая ошибка.Lost connection to server during query", false},
};

class SendingOutcomeTest : public SendingTest, public ::testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(SendingOutcomeTest, RecordedWithStampTimeCodeAndText)
{
    const OutcomeCase &c = GetParam();
    if (!c.permitted)
        calls.permissions.clear();
    if (c.heldStatus)
        calls.held = {42, c.heldStatus};
    prompts.answer = c.correctionYes;
    calls.uploadAnswer = c.upload;
    // The dialog answer confirms with deletion off. That is why SendAndKeep leaves the file in
    // place as SentKept, while Automatic deletes it.
    host.choose = [&](SendingChoice &choice) {
        choice.confirm(false);
        return c.choice == Choice::SendAndKeep;
    };
    const QString file = outboxFile(QStringLiteral("esad-im-default.xml"), [&](QByteArray bytes) {
        return c.content ? QByteArray(c.content) : bytes;
    });
    // The stamp is taken before sending, and the entry must carry the same one, tying the entry to
    // this version of the file.
    const FileStamp stamp = FileStamp::of(file);
    workflow.sendDocumentFile(file, c.choice == Choice::Automatic, SendingWorkflow::Origin::Outbox);

    const OutboxEntry &last = workflow.lastOutcome;
    EXPECT_EQ(last.path, file);
    EXPECT_EQ(last.outcome, c.outcome);
    EXPECT_EQ(last.code, c.code);
    if (c.text)
        EXPECT_EQ(last.text, QString::fromUtf8(c.text));
    else
        EXPECT_FALSE(last.text.isEmpty());
    EXPECT_EQ(last.stamp, stamp);
    // `now` is the fixture's clock, which the outage test advances by hand.
    EXPECT_EQ(last.when, now);
    EXPECT_EQ(state.ledger.isRejected(file), c.rejected);
    const OutboxEntry *kept = state.ledger.find(file);
    // Only a plain Sent removes both the file and its ledger entry. Every other outcome keeps the
    // file and an entry that mirrors lastOutcome.
    if (c.outcome == Outcome::Sent) {
        EXPECT_FALSE(kept);
        EXPECT_FALSE(QFile::exists(file));
        return;
    }
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->outcome, c.outcome);
    EXPECT_EQ(kept->text, last.text);
    EXPECT_TRUE(QFile::exists(file));
}

// The row's name becomes the test's name suffix, so each name must be letters, digits or
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Sending, SendingOutcomeTest, ::testing::ValuesIn(outcomeCases),
                         [](const auto &info) { return std::string(info.param.name); });

const QString unreachable = QStringLiteral("Can't connect to server on '127.0.0.1' (111)");

// From the outbox, an unreachable server yields one host message per outage and no box or error
// per file, and each file is recorded as TransportFailure. The retry delay grows from 30 to 60
// seconds. A successful send ends the outage and drops that file's entry, and the next failure is
// reported again.
TEST_F(SendingTest, AServerThatCannotBeReachedIsReportedOncePerOutageForTheOutbox)
{
    calls.serverDown = unreachable;
    host.choose = [](SendingChoice &choice) {
        choice.confirm(true);
        return true;
    };
    // Two copies of the same fixture under different names, so the second file hits an outage that
    // is already open.
    const QString a = outboxFile(QStringLiteral("esad-im-default.xml"), {}, QStringLiteral("a.xml"));
    const QString b = outboxFile(QStringLiteral("esad-im-default.xml"), {}, QStringLiteral("b.xml"));
    const auto fromOutbox = [&](const QString &file) {
        workflow.sendDocumentFile(file, false, SendingWorkflow::Origin::Outbox);
    };
    fromOutbox(a);
    fromOutbox(b);
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].startsWith(QStringLiteral("Нет связи с транспортным сервером: ") + unreachable));
    // The message names the next attempt's time, 30 seconds after `now`.
    EXPECT_TRUE(host.messages[0].contains(QStringLiteral("следующая попытка в 10:00:30")));
    EXPECT_TRUE(prompts.boxes.isEmpty()); // no box of its own for each file
    EXPECT_TRUE(host.errors.isEmpty());
    EXPECT_EQ(state.ledger.find(a)->outcome, Outcome::TransportFailure);
    EXPECT_EQ(state.ledger.find(b)->outcome, Outcome::TransportFailure);
    EXPECT_EQ(state.ledger.retry().nextAttempt(), now.addSecs(30));

    // The next attempts of the same outage say nothing more, and wait longer each time.
    now = now.addSecs(30);
    fromOutbox(a);
    EXPECT_EQ(state.ledger.retry().nextAttempt(), now.addSecs(60));
    EXPECT_EQ(host.messages.size(), 1);

    // Back: sent, and the outage is over.
    calls.serverDown.clear();
    now = now.addSecs(60);
    fromOutbox(a);
    EXPECT_EQ(workflow.lastOutcome.outcome, Outcome::Sent);
    EXPECT_FALSE(state.ledger.retry().inOutage());
    EXPECT_FALSE(state.ledger.find(a));

    // A new outage is reported again.
    calls.serverDown = unreachable;
    fromOutbox(b);
    // Filtering is needed because the success message of the earlier send is in host.messages too.
    EXPECT_EQ(host.messages.filter(QStringLiteral("Нет связи")).size(), 2);
}

// Without the outbox origin, the user picked the file: every attempt shows the raw server text in
// an error box and adds nothing to host.messages, yet the file is still recorded as
// TransportFailure.
TEST_F(SendingTest, AServerThatCannotBeReachedIsShownToTheUserWhoPickedTheFileEveryTime)
{
    calls.serverDown = unreachable;
    const QString file = outboxFile(QStringLiteral("esad-im-default.xml"));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        workflow.sendDocumentFile(file, false);
        ASSERT_EQ(prompts.boxes.size(), attempt);
        EXPECT_EQ(prompts.boxes.last().text, unreachable);
        EXPECT_EQ(prompts.boxes.last().icon, UserPrompts::Icon::Error);
    }
    EXPECT_TRUE(host.messages.isEmpty());
    EXPECT_EQ(state.ledger.find(file)->outcome, Outcome::TransportFailure);
}

// A -98 result from the upload, not just a failed connection, also counts as an outage for the
// outbox. It becomes a message, not an error, and starts the retry schedule.
TEST_F(SendingTest, AnUploadLostOnTheWayIsOneOutageReportForTheOutbox)
{
    calls.uploadAnswer = {-98, QStringLiteral("Lost connection to server during query")};
    workflow.sendDocumentFile(outboxFile(QStringLiteral("esad-im-default.xml")), true,
                              SendingWorkflow::Origin::Outbox);
    EXPECT_TRUE(host.errors.isEmpty());
    ASSERT_EQ(host.messages.size(), 1);
    EXPECT_TRUE(host.messages[0].contains(QStringLiteral("Lost connection to server during query")));
    EXPECT_TRUE(state.ledger.retry().inOutage());
}

} // namespace
