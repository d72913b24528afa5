/*
 * Tests Entity, the base for records kept in a table row, through Sample, which maps one column of
 * each kind, against a database file built from the sampleTable script for each test. Entity
 * drives the field hooks: read(key) looks up the row and calls loadFields only on a hit, and
 * save() calls storeFields, inserting the row when it is missing and updating it after that. The
 * transaction tests show the call order a caller relies on: saveAndCommit commits and leaves the
 * connection in a new transaction, and cancel rolls back only the work done since then.
 */
#include "LocalTestDatabase.h"

#include "guarantee/Entity.h"
#include "guarantee/LocalDatabase.h"

#include <QSqlQuery>

namespace {

// A record kind with an integer key and every field kind, to reach the accessors directly.
class Sample : public Entity
{
public:
    // Calling readDefaults here reaches Sample's override; a call made from Entity's own
    // constructor could not, because Sample is not yet built at that point.
    explicit Sample(const QSqlDatabase &db) : Entity(db, QStringLiteral("T_SAMPLE"), QStringLiteral("S_ID"))
    {
        readDefaults();
    }
    // The marker "untouched" shows whether loadFields ran: a read that misses must leave it as it
    // is.
    QString text = QStringLiteral("untouched");
    QString fixedText;
    QDateTime when;
    QDateTime fixedWhen;
    qint32 number = 0;
    double ratio = 0;
    qint64 money = 0;
    // These flags are passed to saveString and saveDateTime, so each case can choose how an empty
    // value is written.
    bool textNullable = true;
    bool dateNullable = true;
    // Counts calls to loadFields; it stays 0 when read finds no row.
    int loads = 0;

    using Entity::getDate;

protected:
    // A new Sample holds 5, which is the value save writes for a row it inserts (the stored
    // S_NUMBER is "5").
    void readDefaults() override { number = 5; }
    void loadFields() override
    {
        ++loads;
        text = readString(QStringLiteral("S_TEXT"));
        when = readDateTime(QStringLiteral("S_WHEN"));
        number = readInteger(QStringLiteral("S_NUMBER"));
        ratio = readDouble(QStringLiteral("S_RATIO"));
        // The NUMERIC(18,4) value 12.3456 comes back as 123456, a whole number of ten-thousandths.
        money = readCurrency(QStringLiteral("S_MONEY"));
    }
    void storeFields() override
    {
        saveString(QStringLiteral("S_TEXT"), text, textNullable);
        saveDateTime(QStringLiteral("S_WHEN"), when, dateNullable);
        saveInteger(QStringLiteral("S_NUMBER"), number);
        saveDouble(QStringLiteral("S_RATIO"), ratio);
        saveCurrency(QStringLiteral("S_MONEY"), money);
    }
};

// Row 1 fills every column and row 2 leaves every column but the key NULL. Keys 10, 11, 20 and 30
// are free for the save tests.
const QString sampleTable = QStringLiteral(
    "CREATE TABLE T_SAMPLE (S_ID INTEGER NOT NULL PRIMARY KEY, S_TEXT VARCHAR(40), S_WHEN TIMESTAMP, "
    "S_NUMBER INTEGER, S_RATIO DOUBLE PRECISION, S_MONEY NUMERIC(18,4));\n"
    "INSERT INTO T_SAMPLE VALUES (1, 'один', '2026-03-01 10:30:00', 7, 0.5, 12.3456);\n"
    "INSERT INTO T_SAMPLE VALUES (2, NULL, NULL, NULL, NULL, NULL);\n");

class EntityTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the file exists before db opens its path.
    LocalTestDatabase file {sampleTable};
    LocalDatabase db {file.path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey")};

    // The stored row as text, "NULL" for NULL (read on the client's own connection).
    QString stored(int key, const QString &column)
    {
        // This uses the same connection as the Sample objects, so uncommitted writes in the open
        // transaction are visible to it.
        QSqlQuery q(db.connection());
        q.prepare(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM T_SAMPLE WHERE S_ID = ?"));
        q.bindValue(0, key);
        EXPECT_TRUE(q.exec());
        if (!q.next())
            return QStringLiteral("no row");
        // A NULL column reads as "NULL" and a missing row as "no row", so neither looks like an
        // empty string.
        return q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString();
    }
};

TEST_F(EntityTest, ReadFindsTheRowAndAMissingKeyKeepsTheDefaults)
{
    Sample found(db.connection());
    found.read(1);
    EXPECT_EQ(found.state, 1);
    EXPECT_EQ(found.text, QStringLiteral("один"));
    EXPECT_EQ(found.when, QDateTime(QDate(2026, 3, 1), QTime(10, 30)));
    EXPECT_EQ(found.number, 7);
    EXPECT_DOUBLE_EQ(found.ratio, 0.5);
    EXPECT_EQ(found.money, 123456);

    Sample fresh(db.connection());
    fresh.read(99);
    EXPECT_EQ(fresh.state, 0);
    EXPECT_EQ(fresh.loads, 0);
    EXPECT_EQ(fresh.text, QStringLiteral("untouched"));
    EXPECT_EQ(fresh.number, 5);
    EXPECT_EQ(fresh.id, 99);

    found.read(99); // a miss after a hit keeps state 1 and the fields
    EXPECT_EQ(found.state, 1);
    EXPECT_EQ(found.text, QStringLiteral("один"));
}

TEST_F(EntityTest, NullColumnsReadAsEmptyTextEmptyDateAndZero)
{
    Sample s(db.connection());
    s.read(2);
    EXPECT_EQ(s.state, 1);
    EXPECT_TRUE(s.text.isEmpty());
    EXPECT_FALSE(s.when.isValid());
    EXPECT_EQ(s.number, 0);
}

TEST_F(EntityTest, EmptyValuesAreWrittenAsNullOnlyWhenNullable)
{
    // With nullable set, both empty values are stored as NULL. Without it, the text is stored as
    // an empty string and the date as emptyDateStoredValue, compared to the second, which is the
    // first 19 ISO characters.
    const struct {
        bool nullable;
        QString text;
        QString date;
    } cases[] = {{true, QStringLiteral("NULL"), QStringLiteral("NULL")},
                 {false, QString(), emptyDateStoredValue().toString(Qt::ISODate)}};
    int key = 10;
    for (const auto &c : cases) {
        Sample s(db.connection());
        s.id = key;
        s.text.clear();
        s.when = QDateTime();
        s.textNullable = s.dateNullable = c.nullable;
        s.save();
        EXPECT_EQ(stored(key, QStringLiteral("S_TEXT")), c.text) << c.nullable;
        EXPECT_EQ(stored(key, QStringLiteral("S_WHEN")).left(19), c.date) << c.nullable;
        ++key;
    }
    Sample back(db.connection());
    // Key 11 is the non-nullable case, so the stored empty-date value must read back as an invalid
    // date.
    back.read(11);
    EXPECT_FALSE(back.when.isValid()); // the stored empty date reads as the empty date
    EXPECT_TRUE(Sample::getDate(QDateTime()).isNull());
    EXPECT_EQ(Sample::getDate(QDateTime(QDate(2026, 1, 2), QTime(3, 4))).toDateTime(),
              QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
}

TEST_F(EntityTest, SaveInsertsAMissingRowThenUpdatesOnlyWhatChanged)
{
    Sample s(db.connection());
    s.id = 20;
    s.text = QStringLiteral("новая");
    s.when = QDateTime(QDate(2026, 5, 6), QTime(7, 8));
    s.save();
    EXPECT_EQ(s.state, 1);
    EXPECT_EQ(stored(20, QStringLiteral("S_TEXT")), QStringLiteral("новая"));
    EXPECT_EQ(stored(20, QStringLiteral("S_NUMBER")), QStringLiteral("5"));

    s.text = QStringLiteral("другая");
    s.number = 6;
    s.save(); // the row exists now: updated, not inserted again
    EXPECT_EQ(stored(20, QStringLiteral("S_TEXT")), QStringLiteral("другая"));
    EXPECT_EQ(stored(20, QStringLiteral("S_NUMBER")), QStringLiteral("6"));
    EXPECT_EQ(stored(20, QStringLiteral("S_WHEN")).left(16), QStringLiteral("2026-05-06T07:08"));
    // Passing COUNT(*) as the column checks that the second save left a single row with key 20.
    EXPECT_EQ(stored(20, QStringLiteral("COUNT(*)")), QStringLiteral("1"));
}

TEST_F(EntityTest, SaveAndCommitKeepsTheTransactionAndCancelRollsBackOnlyLaterWork)
{
    Sample s(db.connection());
    s.id = 30;
    s.text = QStringLiteral("сохранено");
    s.saveAndCommit();
    {
        // A second attachment to the same file only sees committed data, so it proves the commit
        // took place.
        LocalDatabase other(file.path(), QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
        Sample seen(other.connection());
        seen.read(30);
        EXPECT_EQ(seen.text, QStringLiteral("сохранено")) << "committed rows are seen by another attachment";
    }

    s.text = QStringLiteral("отменено");
    s.save(); // in the transaction that saveAndCommit left open
    EXPECT_EQ(stored(30, QStringLiteral("S_TEXT")), QStringLiteral("отменено"));
    s.cancel();
    EXPECT_EQ(stored(30, QStringLiteral("S_TEXT")), QStringLiteral("сохранено"));
    s.text = QStringLiteral("после отмены");
    s.save(); // the connection is still in a transaction
    EXPECT_EQ(stored(30, QStringLiteral("S_TEXT")), QStringLiteral("после отмены"));
}

} // namespace
